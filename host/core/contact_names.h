// The logged-in extension's contact names, which the UI sends the host
// ("setContactNames") whenever the contact book loads or changes: the host
// never reads the UI's files, yet names the caller in the incoming-call
// alert from the moment the call rings.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "encodable_value.h"
#include "method_codec.h"
#include "method_result.h"

namespace host {

class ContactNames {
public:
    // Replaces the names with those of a "setContactNames" argument; false,
    // with the names unchanged, when the argument breaks the contract's
    // rules (sip_channel_contract.h).
    bool Replace(const uiengine::EncodableValue& argument);

    // The name of the contact whose number matches the caller's, or the
    // empty text.
    std::string NameFor(std::string_view peer) const;

private:
    std::unordered_map<std::string, std::string> names_;
};

// Answers "setContactNames" (success, or the "contacts" error when refused);
// false (and no answer) for any other method.
bool HandleContactNamesMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                              ContactNames& names);

}  // namespace host
