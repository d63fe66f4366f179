#pragma once

#include "sip_channel_contract.h"

namespace zov {

// The name of a method the gateway sends. Only a name of the contract's list
// compiles, so a method the UI calls cannot be missing from the list the
// host's dispatch and the tests iterate.
class ListedMethod {
public:
    // Implicit, so that a call reads invoke(method::kHold).
    consteval ListedMethod(const char* name) : name_(name) {
        if (!sip_channel::IsMethod(name)) throw "not in sip_channel::kMethods";
    }

    const char* name() const { return name_; }

private:
    const char* name_;
};

}  // namespace zov
