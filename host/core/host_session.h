// The half of the host's one window that knows nothing of windows, the same
// on every desktop: it answers the UI's method calls, runs the pump's ticks,
// keeps the tray's status, and holds a clicked number until the UI listens.
// A window (host/linux, host/windows) owns one session, feeds it the
// channel's calls and its timer's ticks, and does what only a window can:
// send an event on its channel, alert the user, draw the tray, show and
// withdraw the missed-call notifications.
//
// The UI installs its event handler right before its first "initialize", so
// a clicked number that arrives earlier (a start with a tel: link, say)
// waits here and goes out as "dialRequest" right after that call; only the
// latest waiting one goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "click_to_call.h"
#include "contact_names.h"
#include "event_pump.h"
#include "method_codec.h"
#include "method_result.h"
#include "sip_channel_handler.h"
#include "tray_status.h"

namespace host {

// What a session asks of its window.
struct SessionWindow {
    // An event for the UI, on the channel.
    EventSink sendEvent;
    // A call from `peer` rings; `name` is the caller's contact name or empty.
    std::function<void(const std::string& peer, const std::string& name)> alertIncomingCall;
    // The tray's tooltip and badge changed (also once at the first tick).
    std::function<void(const TrayStatus& status)> showTrayStatus;
    // A call from `peer` was missed (missed_calls.h decides which); `name`
    // as above. A window without notifications leaves both empty.
    std::function<void(const std::string& peer, const std::string& name)> notifyMissedCall;
    // The UI's count of missed calls is 0 again: its history was opened.
    std::function<void()> withdrawMissedCalls;
};

class HostSession {
public:
    // `platform` holds the platform's services (settings store, credential
    // vault, URL opener, endpoint lookup, startup entry); the session fills
    // in what it owns itself.
    HostSession(SipHandlerContext platform, SessionWindow window);
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // A method call of the UI, answered once before this returns.
    void HandleCall(const uiengine::MethodCall& call,
                    std::unique_ptr<uiengine::MethodResult> result);
    // The channel is going: nothing more is sent on it.
    void CloseChannel() { uiListens_ = false; }
    // One tick of the 20 ms timer: the pump's report, then the tray's status.
    void Tick();

    // A clicked telephone address (a start's argument or a second start's
    // hand-over), read by the click-to-call rules; false when it is not
    // one, and nothing is queued.
    bool RequestDialAddress(std::string_view address);
    void RequestDial(DialRequest request);

    // Answering or declining outside the UI (the desktop notification's
    // buttons) runs the very operations of the UI's "answer" and "hangup";
    // true when the engine took it.
    bool Answer();
    bool Decline();

    const PumpState& Pump() const { return pump_; }
    const TrayStatus& Tray() const { return trayStatus_; }
    std::string ContactNameFor(std::string_view peer) const { return contactNames_.NameFor(peer); }
    int32_t MissedCalls() const { return missedCalls_; }

private:
    bool RunMethod(const char* method);
    void SendDialRequest();

    SessionWindow window_;
    PumpState pump_;
    std::string registeredExtension_;
    ContactNames contactNames_;
    int32_t missedCalls_ = 0;
    SipHandlerContext context_;
    bool uiListens_ = false;
    std::optional<DialRequest> pendingDial_;
    TrayStatusFollower trayFollower_;
    TrayStatus trayStatus_;
};

}  // namespace host
