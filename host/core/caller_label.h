// How the host's own notifications name the other party of a call: only a
// number a person could dial is shown, with the contact's name before it
// when the user has one for it.
#pragma once

#include <string>
#include <string_view>

namespace host {

// 1 to 48 dial characters with at least one digit. Anything else a peer may
// send (names, spaces, long strings) is never shown, so a notification cannot
// be used to display arbitrary text.
bool IsIdentifiedCaller(std::string_view peer);

// "Maria Silva · 1002" for a contact's number, "1002" without a name; for
// an identified peer only.
std::string CallerLabel(std::string_view peer, std::string_view name);

}  // namespace host
