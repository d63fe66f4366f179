#include "incoming_call_text.h"

#include <algorithm>

namespace host {
namespace {

constexpr std::string_view kDialCharacters = "0123456789+*#";

bool IsIdentified(std::string_view peer) {
    if (peer.empty() || peer.size() > 48) return false;
    const bool dialable = std::all_of(peer.begin(), peer.end(), [](char c) {
        return kDialCharacters.find(c) != std::string_view::npos;
    });
    const bool has_digit =
        std::any_of(peer.begin(), peer.end(), [](char c) { return c >= '0' && c <= '9'; });
    return dialable && has_digit;
}

}  // namespace

std::string IncomingCallText(std::string_view peer, std::string_view name) {
    if (!IsIdentified(peer)) return "Número não identificado. Clique para atender.";
    const std::string caller =
        name.empty() ? std::string(peer) : std::string(name) + " · " + std::string(peer);
    return caller + " está ligando. Clique para atender.";
}

}  // namespace host
