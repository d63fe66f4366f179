#pragma once

#include "encodable_value.h"
#include "method_codec.h"
#include "method_result.h"
#include "startup_entry.h"

namespace host {

// Answers "startsWithSystem" (whether the entry exists) and
// "setStartsWithSystem" ({"enabled": boolean}; an argument of another shape
// is refused and changes nothing); false (and no answer) for any other
// method.
bool HandleStartupMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                         zov::platform::StartupEntry& entry);

}  // namespace host
