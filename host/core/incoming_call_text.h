// The text of the incoming-call balloon.
#pragma once

#include <string>
#include <string_view>

#include "build_settings.h"

namespace host {

inline constexpr char kIncomingCallTitle[] = "ZOV Zivez — chamada recebida";
static_assert(std::string_view(kIncomingCallTitle).starts_with(zov::kProductName),
              "the balloon's title names the program");

// "<number> está ligando. Clique para atender." for a caller identified by
// 1 to 48 dial characters with at least one digit, "<name> · <number> está
// ligando. …" when one of the user's contacts has that number and `name` is
// its name; otherwise the text for an unidentified number. Anything else a
// peer may send (names, spaces, long strings) is never shown, so the balloon
// cannot be used to display arbitrary text.
std::string IncomingCallText(std::string_view peer, std::string_view name = {});

}  // namespace host
