#include "incoming_call_text.h"

#include <algorithm>

#include "sip_channel_contract.h"

namespace host {
namespace {

bool IsIdentified(std::string_view peer) {
    if (peer.empty() || peer.size() > 48) return false;
    const bool dialable = std::all_of(peer.begin(), peer.end(), [](char c) {
        return zov::sip_channel::IsDialableCharacter(static_cast<unsigned char>(c));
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
