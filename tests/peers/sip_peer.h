// A SIP peer for tests: one extra liblinphone core in the test process that
// registers as another extension and rings, answers, declines, holds, hangs
// up and takes part in transfers, as a user of another phone would.
#pragma once

#include <linphone/core.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zovtest {

class SipPeer {
public:
    // Registers `user` with `password` on the provider. The peer plays a
    // sound file as its microphone, so its calls carry real RTP.
    SipPeer(const char* user, const char* password);
    ~SipPeer();
    SipPeer(const SipPeer&) = delete;
    SipPeer& operator=(const SipPeer&) = delete;

    void Iterate();
    bool Registered() const;
    LinphoneRegistrationState RegistrationState() const;

    // The peer's latest call that has not been released; null when none.
    LinphoneCall* Call() const;
    // State of Call(), or -1 when there is none.
    int State() const;
    // Every state the latest call went through, in order.
    const std::vector<LinphoneCallState>& History() const { return history_; }
    int LiveCalls() const;
    int IncomingCalls() const { return incoming_count_; }
    std::string RemoteUser() const;
    // Every DTMF digit the peer received, in order, over all its calls.
    const std::string& ReceivedDigits() const { return digits_; }
    // Level of the audio the latest call receives, in dBm0; the lowest
    // measurable level (silence) when there is no call.
    float ReceivedLevel() const;

    bool Dial(const std::string& destination);
    int Answer();
    int Decline(LinphoneReason reason);
    int Hangup();
    int Hold();
    int Resume();

    // Answer every incoming call as soon as it rings.
    void SetAutoAnswer(bool on) { auto_answer_ = on; }
    // Answer every incoming call with 486 Busy Here, after a 180 Ringing.
    void SetAutoBusy(bool on) { auto_busy_ = on; }

    LinphoneCore* core() const { return core_; }
    const std::string& user() const { return user_; }

private:
    static void OnCallState(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                            const char* message);
    static void OnDtmf(LinphoneCore* core, LinphoneCall* call, int dtmf);
    void Track(LinphoneCall* call, LinphoneCallState state);

    std::string user_;
    std::string scratch_dir_;
    LinphoneCore* core_ = nullptr;
    LinphoneAccount* account_ = nullptr;
    LinphoneCall* latest_ = nullptr;  // one reference held
    std::vector<LinphoneCallState> history_;
    std::string digits_;
    int incoming_count_ = 0;
    bool auto_answer_ = false;
    bool auto_busy_ = false;
};

// Iterates the engine and every live peer until `condition` holds or the
// deadline passes; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Keeps iterating for a while without waiting on anything, to let traffic
// that must not change a state settle (used only to show that nothing happens).
void IterateFor(std::chrono::milliseconds duration);

}  // namespace zovtest
