// What the user does inside a call that carries audio: key in DTMF digits
// and mute the microphone.
//
// liblinphone sends one RFC 4733 event at a time: a digit handed over while
// the previous one is still going out replaces it, and the other side hears
// only the last of a quick run of key presses. So digits queue here and go to
// liblinphone as a sequence, which it spaces itself; the next sequence leaves
// when that one is done (send_pending_dtmf runs on every iteration). A digit
// queued here was already answered as accepted, so one that can no longer go
// out is kept as failed until the pump reports it to the UI.
#include <linphone/core.h>

#include <string_view>

#include "engine_state.h"
#include "zov_sip.h"

namespace {

constexpr std::string_view kDtmfDigits = ZOV_SIP_DTMF_DIGITS;
// linphone_call_send_dtmfs: a sequence is still being sent.
constexpr LinphoneStatus kSequenceInProgress = -2;

// A call whose media flows from us: connected, or put on hold by the other
// side, which still takes digits (a queue's music that asks for a key).
// Ringing, held by us or changing state, there is no stream to send on.
bool carries_audio(const LinphoneCall* call) {
    switch (linphone_call_get_state(call)) {
        case LinphoneCallStateConnected:
        case LinphoneCallStateStreamsRunning:
        case LinphoneCallStatePausedByRemote:
            return true;
        default:
            return false;
    }
}

// The waiting digits will not go out; each was answered as accepted.
void fail_pending_dtmf() {
    g_engine.failed_dtmf += g_engine.pending_dtmf;
    drop_pending_dtmf();
}

}  // namespace

void drop_pending_dtmf() {
    g_engine.pending_dtmf.clear();
    if (g_engine.dtmf_call != nullptr) {
        linphone_call_unref(g_engine.dtmf_call);
        g_engine.dtmf_call = nullptr;
    }
}

int32_t send_pending_dtmf() {
    LinphoneCall* call = g_engine.dtmf_call;
    if (call == nullptr) return 0;
    if (call != current_call() || call_has_ended(call)) {
        fail_pending_dtmf();
        return -1;
    }
    // A re-INVITE passes through other states; the digits wait for it.
    if (!carries_audio(call)) return 0;
    const LinphoneStatus status = linphone_call_send_dtmfs(call, g_engine.pending_dtmf.c_str());
    if (status == kSequenceInProgress) return 0;
    if (status == 0) {
        drop_pending_dtmf();
    } else {
        fail_pending_dtmf();
    }
    return status;
}

extern "C" int32_t zov_sip_send_dtmf(char digit) {
    if (digit == '\0' || kDtmfDigits.find(digit) == std::string_view::npos) return -1;
    LinphoneCall* call = current_call();
    if (call == nullptr || !carries_audio(call)) return -1;
    if (call != g_engine.dtmf_call) {
        fail_pending_dtmf();
        g_engine.dtmf_call = linphone_call_ref(call);
    }
    g_engine.pending_dtmf.push_back(digit);
    const int32_t status = send_pending_dtmf();
    // This digit's failure is its caller's answer; only those queued before
    // it failed unannounced.
    if (status != 0) g_engine.failed_dtmf.pop_back();
    return status;
}

extern "C" const char* zov_sip_take_failed_dtmf(void) {
    g_engine.taken_failed_dtmf.swap(g_engine.failed_dtmf);
    g_engine.failed_dtmf.clear();
    return g_engine.taken_failed_dtmf.c_str();
}

extern "C" int32_t zov_sip_set_microphone_muted(bool muted) {
    LinphoneCall* call = current_call();
    if (call == nullptr || call_has_ended(call)) return -1;
    linphone_call_set_microphone_muted(call, muted);
    return 0;
}

extern "C" bool zov_sip_microphone_muted(void) {
    LinphoneCall* call = current_call();
    return call != nullptr && linphone_call_get_microphone_muted(call);
}
