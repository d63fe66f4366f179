/*
 * Decides whether a caller's number may be shown and builds the text for it. CallerLabel doesn't
 * check the number itself, so IsIdentifiedCaller has to accept it first.
 */
#include "caller_label.h"

#include <algorithm>

#include "sip_channel_contract.h"

namespace host {

bool IsIdentifiedCaller(std::string_view peer) {
    if (peer.empty() || peer.size() > zov::sip_channel::kMaxContactNumberBytes) return false;
    const bool dialable = std::all_of(peer.begin(), peer.end(), [](char c) {
        return zov::sip_channel::IsDialableCharacter(static_cast<unsigned char>(c));
    });
    // Dial signs alone, with no digit, are refused.
    const bool has_digit =
        std::any_of(peer.begin(), peer.end(), [](char c) { return c >= '0' && c <= '9'; });
    return dialable && has_digit;
}

std::string CallerLabel(std::string_view peer, std::string_view name) {
    return name.empty() ? std::string(peer) : std::string(name) + " · " + std::string(peer);
}

}  // namespace host
