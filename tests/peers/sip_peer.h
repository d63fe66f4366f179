// A SIP peer for tests: a peer phone in the test process that registers as
// another extension and rings, answers, declines, holds, hangs up and takes
// part in transfers, as a user of another phone would. Its operations act on
// its latest call. While it lives, every wait of the test iterates it.
#pragma once

#include <linphone/core.h>

#include <string>
#include <vector>

#include "peer_phone.h"
#include "wait_until.h"

namespace zov::test {

class SipPeer {
public:
    // Registers `user` with `password` on the provider.
    SipPeer(const char* user, const char* password);
    ~SipPeer();
    SipPeer(const SipPeer&) = delete;
    SipPeer& operator=(const SipPeer&) = delete;

    void Iterate() { phone_.Iterate(); }
    bool Registered() const { return phone_.Registered(); }
    LinphoneRegistrationState RegistrationState() const { return phone_.RegistrationState(); }

    // The peer's latest call that has not been released; null when none.
    LinphoneCall* Call() const;
    // State of Call(), or -1 when there is none.
    int State() const;
    // Every state the latest call went through, in order.
    const std::vector<LinphoneCallState>& History() const { return history_; }
    int LiveCalls() const { return phone_.LiveCalls(); }
    int CallCount() const { return phone_.CallCount(); }
    // The first call with `remoteUser` in `state`, or null.
    LinphoneCall* FindCall(const char* remoteUser, LinphoneCallState state) const {
        return phone_.FindCall(remoteUser, state);
    }
    int IncomingCalls() const { return incoming_count_; }
    // The SIP response code the peer's last failed call ended with (0 for a
    // failure without one), or -1 while none of its calls failed.
    int LastFailureCode() const { return last_failure_code_; }
    std::string RemoteUser() const;
    // Every DTMF digit the peer received, in order, over all its calls.
    const std::string& ReceivedDigits() const { return digits_; }
    // Level of the audio the latest call receives, in dBm0; the lowest
    // measurable level (silence) when there is no call.
    float ReceivedLevel() const;

    // The new call, which becomes the latest; null when none was placed.
    LinphoneCall* Dial(const std::string& destination);
    int Answer() { return phone_.Answer(Call()); }
    int Decline(LinphoneReason reason) { return phone_.Decline(Call(), reason); }
    int Hangup() { return phone_.Hangup(Call()); }
    int Hold() { return phone_.Hold(Call()); }
    int Resume() { return phone_.Resume(Call()); }
    // See PeerPhone::DropOffNetwork.
    void DropOffNetwork() { phone_.DropOffNetwork(); }

    // Answer every incoming call as soon as it rings.
    void SetAutoAnswer(bool on) { auto_answer_ = on; }
    // Answer every incoming call with 486 Busy Here, after a 180 Ringing.
    void SetAutoBusy(bool on) { auto_busy_ = on; }

    const std::string& user() const { return phone_.extension(); }

private:
    void Track(LinphoneCall* call, LinphoneCallState state);
    void ReleaseLatest();

    zovpeer::PeerPhone phone_;
    LinphoneCall* latest_ = nullptr;  // one reference held
    std::vector<LinphoneCallState> history_;
    std::string digits_;
    int incoming_count_ = 0;
    int last_failure_code_ = -1;
    bool auto_answer_ = false;
    bool auto_busy_ = false;
    PollStep iteration_{[this] { Iterate(); }};
};

}  // namespace zov::test
