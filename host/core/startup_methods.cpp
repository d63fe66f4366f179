#include "startup_methods.h"

#include "channel_contract.h"

namespace host {

bool HandleStartupMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                         zov::platform::StartupEntry& entry) {
    if (call.method == method::kStartsWithSystem) {
        result.Success(uiengine::EncodableValue(entry.Exists()));
        return true;
    }
    if (call.method != method::kSetStartsWithSystem) return false;
    const auto* arguments = call.arguments.GetIf<uiengine::EncodableMap>();
    const uiengine::EncodableValue* given = arguments ? arguments->Find(key::kEnabled) : nullptr;
    const bool* enabled = given ? given->GetIf<bool>() : nullptr;
    if (enabled != nullptr && entry.Set(*enabled)) {
        result.Success();
    } else {
        result.Error(error::kStartupCode, error::kStartupMessage);
    }
    return true;
}

}  // namespace host
