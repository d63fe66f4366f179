/*
 * Follows the calls of one peer phone through the callbacks it hands that phone, and answers or
 * refuses incoming ones as the flags say. Track takes in every state change and keeps one call as
 * the latest, with its own reference; Call, and the readers built on it, look only at that call.
 */
#include "sip_peer.h"

#include <gtest/gtest.h>

namespace zov::test {

SipPeer::SipPeer(const char* user, const char* password)
    : phone_(zovpeer::PeerSettings{user, password},
             zovpeer::PeerEvents{
                 [this](LinphoneCall* call, LinphoneCallState state) { Track(call, state); },
                 [this](LinphoneCall*, char digit) { digits_.push_back(digit); }, nullptr,
                 [this] { ReleaseLatest(); }}) {
    // A failed start marks the test as failed but does not end it, since a constructor cannot
    // return a result.
    std::string error;
    if (!phone_.Start(&error)) ADD_FAILURE() << "peer " << user << " did not start: " << error;
}

SipPeer::~SipPeer() { phone_.Stop(); }

void SipPeer::ReleaseLatest() {
    if (latest_ != nullptr) linphone_call_unref(latest_);
    latest_ = nullptr;
}

void SipPeer::Track(LinphoneCall* call, LinphoneCallState state) {
    if (state == LinphoneCallStateIncomingReceived || state == LinphoneCallStateOutgoingInit) {
        // The old reference goes before the new one is taken, and the history restarts, so its
        // first entry is the state that began this call. Later states of an older call no longer
        // match latest_ and are not recorded.
        ReleaseLatest();
        latest_ = linphone_call_ref(call);
        history_.clear();
    }
    if (call == latest_) history_.push_back(state);
    if (state == LinphoneCallStateError) {
        const LinphoneErrorInfo* info = linphone_call_get_error_info(call);
        last_failure_code_ = info != nullptr ? linphone_error_info_get_protocol_code(info) : 0;
    }
    if (state == LinphoneCallStateIncomingReceived) {
        ++incoming_count_;
        // A call that replaces one of ours is accepted by liblinphone itself.
        if (linphone_call_get_replaced_call(call) != nullptr) return;
        // Busy wins when both flags are set.
        if (auto_busy_) {
            linphone_call_notify_ringing(call);
            phone_.Decline(call, LinphoneReasonBusy);
        } else if (auto_answer_) {
            phone_.Answer(call);
        }
    }
}

LinphoneCall* SipPeer::Call() const {
    // The reference keeps the object readable after its release, so a released call must be ruled
    // out by state.
    if (latest_ != nullptr && linphone_call_get_state(latest_) != LinphoneCallStateReleased) {
        return latest_;
    }
    return nullptr;
}

int SipPeer::State() const {
    LinphoneCall* call = Call();
    return call != nullptr ? linphone_call_get_state(call) : -1;
}

std::string SipPeer::RemoteUser() const {
    LinphoneCall* call = Call();
    const char* user = call != nullptr ? zovpeer::RemoteUser(call) : nullptr;
    return user != nullptr ? user : "";
}

float SipPeer::ReceivedLevel() const {
    LinphoneCall* call = Call();
    return call != nullptr ? linphone_call_get_play_volume(call) : LINPHONE_VOLUME_DB_LOWEST;
}

LinphoneCall* SipPeer::Dial(const std::string& destination) { return phone_.Dial(destination); }

}  // namespace zov::test
