// The demo peer's phone: a peer phone registered as one extension on the
// local provider, answering every call after a short ring with a recorded
// voice, refusing a second call as busy, hanging up calls that outlast
// their limit, and (when asked to) calling back a caller who gave up before
// the answer, giving up itself after a while: a missed call to try out. Every call event, and every
// DTMF digit keyed in by the other side, is told on stdout as one line.
#pragma once

#include <linphone/core.h>

#include <chrono>
#include <string>
#include <vector>

#include "demo_options.h"
#include "peer_phone.h"

namespace demo {

class AnsweringPhone {
public:
    explicit AnsweringPhone(DemoOptions options);
    ~AnsweringPhone();
    AnsweringPhone(const AnsweringPhone&) = delete;
    AnsweringPhone& operator=(const AnsweringPhone&) = delete;

    // Starts the phone and begins registering. Resources are resolved against
    // the current folder, which must be the runtime folder.
    bool Start(std::string* error);
    // One turn of the core plus the ring and hang-up timers.
    void Iterate();
    // Hangs up every call, unregisters and stops the core, each step within
    // a bounded time.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;

    struct TrackedCall {
        LinphoneCall* call = nullptr;  // one reference held
        std::string party;
        Clock::time_point answerAt;
        Clock::time_point hangupAt;
        bool answerDue = false;
        // A call back of ours, hung up unless answered by giveUpAt.
        bool callBack = false;
        Clock::time_point giveUpAt;
        bool connected = false;
        bool endedByUs = false;
        bool replaced = false;
    };

    void HandleCallState(LinphoneCall* call, LinphoneCallState state);
    void HandleIncoming(LinphoneCall* call);
    void HandleDtmf(LinphoneCall* call, char digit);
    void HandleRegistration(LinphoneRegistrationState state, const char* message);
    void ReleaseCalls();
    void Report(const std::string& line) const;
    TrackedCall* Find(const LinphoneCall* call);
    void CallBackWhenDue(Clock::time_point now);

    struct CallBack {
        std::string party;
        Clock::time_point at;
    };

    DemoOptions options_;
    zovpeer::PeerPhone phone_;
    bool started_ = false;
    std::vector<TrackedCall> calls_;
    std::vector<CallBack> callBacks_;
    // Set while Dial runs, so that its OutgoingInit is known as a call back.
    bool dialingBack_ = false;
    bool reportedRegistered_ = false;
    bool stopping_ = false;
};

}  // namespace demo
