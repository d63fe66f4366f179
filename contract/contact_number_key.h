// How a number is matched with a contact's, the same on both sides of the
// channel: by its dialable characters (kDialableCharacters) in order, once the
// separators a number may be written with are dropped, so "1002",
// "10-02" and "(10) 02" are one number. A text holding anything else (the
// letters of a SIP name, say) is no number, and neither is one without a
// digit or with more than kMaxContactNumberBytes dialable characters: they
// match nothing.
#pragma once

#include <string>
#include <string_view>

#include "sip_channel_contract.h"

namespace zov::sip_channel {

// The number's dialable characters, or the empty text when it is no number.
inline std::string ContactNumberKey(std::string_view text) {
    constexpr std::string_view kDialable = kDialableCharacters;
    constexpr std::string_view kSeparators = " -.()/";
    std::string key;
    bool digit = false;
    for (const char c : text) {
        if (kDialable.find(c) != std::string_view::npos) {
            key += c;
            digit = digit || (c >= '0' && c <= '9');
        } else if (kSeparators.find(c) == std::string_view::npos) {
            return {};
        }
    }
    if (!digit || key.size() > kMaxContactNumberBytes) return {};
    return key;
}

}  // namespace zov::sip_channel
