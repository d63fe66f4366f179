/*
 * Maps the in-call methods onto engine calls: digits and muting answer with the engine's status,
 * the mute query with its value.
 */
#include "in_call_methods.h"

#include <string>

#include "channel_contract.h"
#include "sip_channel_handler.h"
#include "zov_sip.h"

namespace host {

namespace {

// Anything but exactly one character is no digit; the engine judges which
// characters are.
int32_t SendDtmf(const std::string& digit) {
    // A missing digit arrives as empty text and gives -1, which AnswerEngineResult turns into the
    // "sip" error, as it does for "12".
    return digit.size() == 1 ? zov_sip_send_dtmf(digit.front()) : -1;
}

}  // namespace

bool HandleInCallMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result) {
    if (call.method == method::kSendDtmf) {
        AnswerEngineResult(result, SendDtmf(StringArgument(call.arguments, key::kDigit)));
    } else if (call.method == method::kMute || call.method == method::kUnmute) {
        // The comparison is the new state itself: true for "mute", false for "unmute".
        AnswerEngineResult(result, zov_sip_set_microphone_muted(call.method == method::kMute));
    } else if (call.method == method::kMicrophoneMuted) {
        result.Success(uiengine::EncodableValue(zov_sip_microphone_muted()));
    } else {
        return false;
    }
    return true;
}

}  // namespace host
