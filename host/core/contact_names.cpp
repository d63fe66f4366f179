/*
 * Checks the UI's map of numbers to names as a whole, keeps it, and looks callers up in it. Both
 * sides rest on ContactNumberKey: Replace takes only numbers already in key form and NameFor
 * reduces the peer to its key, so a plain hash lookup matches them.
 */
#include "contact_names.h"

#include <algorithm>

#include "channel_contract.h"
#include "contact_number_key.h"

namespace host {
namespace {

using zov::sip_channel::ContactNumberKey;
using zov::sip_channel::kMaxContactNameBytes;
using zov::sip_channel::kMaxContactNames;

// The codec hands over valid UTF-8; a control character would break the
// alert's one line of text.
bool IsShowableName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxContactNameBytes &&
           std::none_of(name.begin(), name.end(), [](char c) {
               // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast
               // they would count as below 0x20 and accented names would be refused.
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

}  // namespace

bool ContactNames::Replace(const uiengine::EncodableValue& argument) {
    const auto* arguments = argument.GetIf<uiengine::EncodableMap>();
    const uiengine::EncodableValue* given = arguments ? arguments->Find(key::kNames) : nullptr;
    const auto* names = given ? given->GetIf<uiengine::EncodableMap>() : nullptr;
    if (names == nullptr || names->size() > kMaxContactNames) return false;
    std::unordered_map<std::string, std::string> replaced;
    replaced.reserve(names->size());
    for (const auto& [number, value] : *names) {
        const std::string* name = value.GetIf<std::string>();
        // A number that is not its own key would be stored where NameFor never looks.
        if (name == nullptr || !IsShowableName(*name) || number.empty() ||
            ContactNumberKey(number) != number) {
            return false;
        }
        replaced.emplace(number, *name);
    }
    // Reached only once the last entry has passed, so one bad entry leaves the old names whole.
    names_ = std::move(replaced);
    return true;
}

std::string ContactNames::NameFor(std::string_view peer) const {
    const std::string key = ContactNumberKey(peer);
    if (key.empty()) return {};
    const auto found = names_.find(key);
    return found != names_.end() ? found->second : std::string();
}

bool HandleContactNamesMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                              ContactNames& names) {
    if (call.method != method::kSetContactNames) return false;
    if (names.Replace(call.arguments)) {
        result.Success();
    } else {
        result.Error(error::kContactsCode, error::kContactsMessage);
    }
    return true;
}

}  // namespace host
