/*
 * Joins the UI's method calls, the pump's ticks and clicked numbers around one shared state.
 * Method handlers reach the session's members through pointers in context_, and each tick reads
 * the same members to choose alert names and tray status. A clicked number passes through
 * pendingDial_, which is emptied only once "initialize" has set uiListens_.
 */
#include "host_session.h"

#include <utility>

#include "channel_contract.h"
#include "missed_calls.h"
#include "sip_method_table.h"
#include "zov_sip.h"

namespace host {

HostSession::HostSession(SipHandlerContext platform, SessionWindow window)
    : window_(std::move(window)),
      context_(std::move(platform)),
      trayStatus_(TrayStatusFor(RegistrationState::None, {})) {
    // These pointers lead into this very object, so handlers see and change the live values. A
    // copied session would carry pointers to the old one, so copying has to stay deleted.
    context_.lastRegistrationState = &pump_.lastRegistrationState;
    context_.registeredExtension = &registeredExtension_;
    context_.contactNames = &contactNames_;
    context_.missedCalls = &missedCalls_;
}

void HostSession::HandleCall(const uiengine::MethodCall& call,
                             std::unique_ptr<uiengine::MethodResult> result) {
    const bool initialize = call.method == method::kInitialize;
    HandleSipCall(context_, call, std::move(result));
    // Every 0 the UI sends withdraws, not only a change to it: a
    // notification can go up before the UI has counted its call.
    if (call.method == method::kSetMissedCalls && missedCalls_ == 0 &&
        window_.withdrawMissedCalls) {
        window_.withdrawMissedCalls();
    }
    // Comes after HandleSipCall, so "initialize" has its answer before a waiting number is sent.
    if (initialize) {
        uiListens_ = true;
        SendDialRequest();
    }
}

void HostSession::Tick() {
    PumpEvents(
        pump_, window_.sendEvent,
        [this](const std::string& peer) {
            window_.alertIncomingCall(peer, contactNames_.NameFor(peer));
        },
        [this](const FinishedCall& call) {
            if (window_.notifyMissedCall &&
                OffersMissedCallNotification(call, zov_sip_do_not_disturb())) {
                window_.notifyMissedCall(call.peer, contactNames_.NameFor(call.peer));
            }
        });
    // Runs after the pump, so the tray shows the registration found in this tick and not the one
    // before.
    if (auto status =
            trayFollower_.StatusIfChanged(pump_.lastRegistrationState, registeredExtension_,
                                          zov_sip_do_not_disturb(), missedCalls_)) {
        trayStatus_ = std::move(*status);
        window_.showTrayStatus(trayStatus_);
    }
}

bool HostSession::RequestDialAddress(std::string_view address) {
    std::optional<DialRequest> request = ClickedDialRequest(address);
    if (!request) return false;
    RequestDial(std::move(*request));
    return true;
}

void HostSession::RequestDial(DialRequest request) {
    pendingDial_ = std::move(request);
    SendDialRequest();
}

void HostSession::SendDialRequest() {
    if (!uiListens_ || !pendingDial_) return;
    // The exchange empties the slot before sendEvent runs, so a request goes out once even if the
    // sink leads back here.
    window_.sendEvent(event::kDialRequest, DialRequestEvent(*std::exchange(pendingDial_, {})));
}

bool HostSession::Answer() { return RunMethod(method::kAnswer); }

bool HostSession::Decline() { return RunMethod(method::kHangup); }

bool HostSession::RunMethod(const char* method) {
    // The reply callback writes to this local, so the answer has to come before HandleSipCall
    // returns. An error or "not implemented" leaves it false.
    bool succeeded = false;
    auto result =
        std::make_unique<uiengine::MethodResult>([&succeeded](const uiengine::MethodReply& reply) {
            succeeded = reply.kind == uiengine::MethodReply::Kind::kSuccess;
        });
    HandleSipCall(context_, uiengine::MethodCall{method, {}}, std::move(result));
    return succeeded;
}

}  // namespace host
