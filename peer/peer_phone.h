// One liblinphone phone registered as one extension on the provider: the core
// set-up and the operations of every phone the project runs besides the
// softphone itself, the demo's answering phone and the tests' peers. The
// phone plays a recorded voice as its microphone, so its calls carry real RTP
// without a sound card, and tells what happens through the events it is
// given. Its resources resolve against the current folder, which must be the
// runtime folder (see cmake/LinphoneRuntime.cmake).
#pragma once

#include <linphone/core.h>

#include <functional>

#include <string>
#include "build_settings.h"

namespace zovpeer {

// The provider the softphone registers on, which on this machine is the demo's
// or the tests' Kamailio.
inline constexpr const char* kProviderHost = zov::kSipDomain;
inline constexpr int kProviderPort = zov::kSipPort;
// The phone's microphone, relative to the runtime folder.
inline constexpr char kVoiceFile[] = "share/sounds/linphone/hello8000.wav";

struct PeerSettings {
    std::string extension;
    std::string password;
    // Seconds without RTP before liblinphone ends a call; 0 keeps its own.
    int noRtpTimeoutSeconds = 0;
};

// What the phone tells as it happens; any of them may be left empty.
struct PeerEvents {
    std::function<void(LinphoneCall*, LinphoneCallState)> callState;
    std::function<void(LinphoneCall*, char)> dtmfReceived;
    std::function<void(LinphoneRegistrationState, const char*)> registration;
    // The core has stopped and is about to go: every call reference held
    // outside must be let go now.
    std::function<void()> stopped;
};

// Error, End and Released all mean the call is over.
bool IsOver(LinphoneCallState state);
// The user part of the call's other side, or null.
const char* RemoteUser(const LinphoneCall* call);

class PeerPhone {
public:
    PeerPhone(PeerSettings settings, PeerEvents events);
    ~PeerPhone();
    PeerPhone(const PeerPhone&) = delete;
    PeerPhone& operator=(const PeerPhone&) = delete;

    // Creates and starts the core and begins registering.
    bool Start(std::string* error);
    // Hangs up every call, unregisters and stops the core, each step within
    // a bounded time.
    void Stop();
    void Iterate();

    LinphoneRegistrationState RegistrationState() const;
    bool Registered() const;

    // Calls the extension (any text: '#' and friends are escaped); the call,
    // or null when liblinphone refuses to place it.
    LinphoneCall* Dial(const std::string& extension);
    int Answer(LinphoneCall* call);
    int Decline(LinphoneCall* call, LinphoneReason reason);
    int Hangup(LinphoneCall* call);
    int Hold(LinphoneCall* call);
    int Resume(LinphoneCall* call);

    // Calls liblinphone still holds, over or not.
    int CallCount() const;
    // Calls not yet over, leaving out `besides`.
    int LiveCalls(const LinphoneCall* besides = nullptr) const;
    // The first call with `remoteUser` in `state`, or null.
    LinphoneCall* FindCall(const char* remoteUser, LinphoneCallState state) const;

    // Goes silent as a crashed phone does, as far as the network can tell:
    // it neither unregisters nor answers anything, and Iterate does nothing.
    void DropOffNetwork();

    const std::string& extension() const { return settings_.extension; }

private:
    static PeerPhone* Of(LinphoneCore* core);
    static void OnCallState(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                            const char* message);
    static void OnDtmf(LinphoneCore* core, LinphoneCall* call, int dtmf);
    static void OnRegistration(LinphoneCore* core, LinphoneAccount* account,
                               LinphoneRegistrationState state, const char* message);
    void AddAccount();

    PeerSettings settings_;
    PeerEvents events_;
    std::string scratchDir_;
    LinphoneCore* core_ = nullptr;
    LinphoneAccount* account_ = nullptr;
    bool offNetwork_ = false;
};

}  // namespace zovpeer
