/*
 * Decides which finished calls notify, words the notification, and takes over the UI's count after
 * checking it.
 */
#include "missed_calls.h"

#include "caller_label.h"
#include "channel_contract.h"

namespace host {

bool OffersMissedCallNotification(const FinishedCall& call, bool doNotDisturb) {
    return call.incoming && !call.answered && !doNotDisturb;
}

std::string MissedCallText(std::string_view peer, std::string_view name) {
    if (!IsIdentifiedCaller(peer)) return "Chamada perdida de número não identificado";
    return "Chamada perdida de " + CallerLabel(peer, name);
}

bool HandleMissedCallsMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                             int32_t& count) {
    if (call.method != method::kSetMissedCalls) return false;
    const auto* arguments = call.arguments.GetIf<uiengine::EncodableMap>();
    const uiengine::EncodableValue* given = arguments ? arguments->Find(key::kCount) : nullptr;
    const int32_t* received = given ? given->GetIf<int32_t>() : nullptr;
    // A missing key, a value that is not an int32_t and -1 all end here, before count is touched;
    // 0 passes.
    if (received == nullptr || *received < 0) {
        result.Error(error::kMissedCallsCode, error::kMissedCallsMessage);
        // True although refused: it tells the caller that the method was answered here, not that
        // it succeeded.
        return true;
    }
    count = *received;
    result.Success();
    return true;
}

}  // namespace host
