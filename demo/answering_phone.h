// The demo peer's phone: one liblinphone core registered as one extension on
// the local provider, answering every call after a short ring with a recorded
// voice, refusing a second call as busy, and hanging up calls that outlast
// their limit. Every call event, and every DTMF digit keyed in by the other
// side, is told on stdout as one line.
#pragma once

#include <linphone/core.h>

#include <chrono>
#include <string>
#include <vector>

#include "demo_options.h"

namespace demo {

class AnsweringPhone {
public:
    explicit AnsweringPhone(DemoOptions options);
    ~AnsweringPhone();
    AnsweringPhone(const AnsweringPhone&) = delete;
    AnsweringPhone& operator=(const AnsweringPhone&) = delete;

    // Creates and starts the core and begins registering. Resources are
    // resolved against the current folder, which must be the runtime folder.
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
        bool connected = false;
        bool endedByUs = false;
        bool replaced = false;
    };

    static void OnCallState(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                            const char* message);
    static void OnDtmf(LinphoneCore* core, LinphoneCall* call, int dtmf);
    static void OnRegistration(LinphoneCore* core, LinphoneAccount* account,
                               LinphoneRegistrationState state, const char* message);
    void HandleCallState(LinphoneCall* call, LinphoneCallState state);
    void HandleIncoming(LinphoneCall* call);
    void HandleRegistration(LinphoneRegistrationState state, const char* message);
    void Report(const std::string& line) const;
    TrackedCall* Find(const LinphoneCall* call);
    int LiveCallsOtherThan(const LinphoneCall* call) const;

    DemoOptions options_;
    std::string scratchDir_;
    LinphoneCore* core_ = nullptr;
    LinphoneAccount* account_ = nullptr;
    std::vector<TrackedCall> calls_;
    bool reportedRegistered_ = false;
    bool stopping_ = false;
};

}  // namespace demo
