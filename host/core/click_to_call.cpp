#include "click_to_call.h"

#include <algorithm>
#include <cctype>

#include "build_settings.h"
#include "sip_engine_codes.h"

namespace host {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a written number may hold besides its digits: the dialable signs and
// the visual separators of RFC 3966, plus the space people type.
bool IsNumberCharacter(char c) {
    return std::string_view(ZOV_SIP_DIALABLE_CHARACTERS "-.() ").find(c) != std::string_view::npos;
}

bool IsSplitNumberPart(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return IsDigit(c) || c == '-' || c == '.' || c == '(' || c == ')';
    });
}

std::optional<std::string> WrittenNumber(std::string_view text) {
    if (!std::all_of(text.begin(), text.end(), IsNumberCharacter)) return std::nullopt;
    if (!std::any_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
    return std::string(text);
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Nothing for a '%' not followed by two hex digits.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

std::optional<std::string> DecodedNumber(std::string_view text) {
    const std::optional<std::string> decoded = PercentDecoded(text);
    return decoded ? WrittenNumber(*decoded) : std::nullopt;
}

std::string_view UpTo(std::string_view text, std::string_view stops) {
    return text.substr(0, text.find_first_of(stops));
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// RFC 3261: the user part of sip:user[:password]@host[;params][?headers],
// itself possibly followed by ";" user parameters. An address without a user
// names a server, not someone to call.
std::optional<std::string> SipUserNumber(std::string_view rest) {
    const std::string_view beforeHeaders = UpTo(rest, "?");
    const std::size_t at = beforeHeaders.find('@');
    if (at == std::string_view::npos) return std::nullopt;
    return DecodedNumber(UpTo(beforeHeaders.substr(0, at), ":;"));
}

// The host part of a sip: address's rest, without its port: "host" of
// "1002@host:5060;transport=udp", "::1" of "1002@[::1]:5060".
std::string SipHost(std::string_view rest) {
    const std::string_view beforeHeaders = UpTo(rest, "?");
    const std::size_t at = beforeHeaders.find('@');
    if (at == std::string_view::npos) return {};
    std::string_view host = UpTo(beforeHeaders.substr(at + 1), ";");
    if (!host.empty() && host.front() == '[') {
        host = UpTo(host.substr(1), "]");
    } else {
        host = UpTo(host, ":");
    }
    return LowerCase(host);
}

// tel:, callto: and bare numbers are the provider's to route; a sip: address
// names its domain.
bool ReachesTheProvider(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return true;
    const std::string scheme = LowerCase(address.substr(0, colon));
    if (scheme != "sip" && scheme != "sips") return true;
    return SipHost(address.substr(colon + 1)) == LowerCase(zov::kSipDomain);
}

}  // namespace

std::optional<DialRequest> ClickedDialRequest(std::string_view address) {
    std::optional<std::string> number = DialAddressNumber(address);
    if (!number) return std::nullopt;
    const bool featureCode = number->find_first_of("*#") != std::string::npos;
    return DialRequest{std::move(*number), featureCode || !ReachesTheProvider(address)};
}

std::optional<std::string> DialAddressNumber(std::string_view address) {
    if (address.empty() || address.size() > kMaxDialAddressBytes) return std::nullopt;
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return WrittenNumber(address);

    const std::string scheme = LowerCase(address.substr(0, colon));
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "tel") {
        // RFC 3966: the number, then ";" parameters (extension, context).
        return DecodedNumber(UpTo(rest, ";"));
    }
    if (scheme == "callto") {
        // Written both as callto:number and callto://number.
        const std::string_view target = rest.substr(0, 2) == "//" ? rest.substr(2) : rest;
        return DecodedNumber(UpTo(target, ";?"));
    }
    if (scheme == "sip" || scheme == "sips") return SipUserNumber(rest);
    return std::nullopt;
}

std::string DialAddressArgument(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    std::string address = arguments.front();
    for (std::size_t i = 1; i < arguments.size() && IsSplitNumberPart(arguments[i]); ++i) {
        address += ' ' + arguments[i];
    }
    if (DialAddressNumber(address)) return address;
    // The parts after it were something else after all.
    return DialAddressNumber(arguments.front()) ? arguments.front() : std::string();
}

}  // namespace host
