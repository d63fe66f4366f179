// Click-to-call: a start whose first argument is a telephone address
// ("tel:+55 11 3456-7890", "sip:1002@host", "callto:1002" or a bare number),
// as a browser or mail reader hands over a clicked link.
//
// The argument comes from whoever can start the program, so it is read
// strictly: a bounded length, one of four known forms, percent-escapes
// decoded only where the scheme defines them, and a result made only of
// digits, '*', '#', '+' and the separators people write between digits.
// Anything else is not an address, and the start behaves as one without
// it. The text is never handed to a shell or a URL opener.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Longer arguments are not addresses: no real number comes near it.
inline constexpr std::size_t kMaxDialAddressBytes = 256;

// The number `address` asks to dial, as written (separators kept, escapes
// decoded), or nothing when it is not a click-to-call address.
std::optional<std::string> DialAddressNumber(std::string_view address);

// A clicked address as the UI gets it: the number, and whether the user
// has to press "Ligar" before it is dialled.
struct DialRequest {
    std::string number;
    bool confirm = false;

    friend bool operator==(const DialRequest&, const DialRequest&) = default;
};

// The request `address` makes, or nothing when it is not a click-to-call
// address. A click in a page or a mail never dials by itself a feature code
// (a number with '*' or '#', which can switch call forwarding) or a SIP
// address of another domain than the provider's: those wait in the dial pad
// for the user. Plain numbers of the provider are dialled at once.
std::optional<DialRequest> ClickedDialRequest(std::string_view address);

// The click-to-call address of a start: the first argument when it is one,
// joined by spaces with the arguments right after it that hold only digits
// and separators (a number the shell split at its spaces); empty otherwise.
std::string DialAddressArgument(const std::vector<std::string>& arguments);

}  // namespace host
