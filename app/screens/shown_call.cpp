#include "shown_call.h"

#include "call_panel.h"
#include "screen_clock.h"

namespace zov {

ShownCall::ShownCall(QObject* parent) : QObject(parent) {
    // The timers listen first, so a call's time is final by the time its end
    // reaches follow().
    callState_ = SipGateway::instance().callState().addListener(
        this, [this] { follow(SipGateway::instance().callState().value()); });
    connect(&callTimer_, &CallTimer::changed, this, &ShownCall::ticked);
    connect(&consultationTimer_, &CallTimer::changed, this, &ShownCall::ticked);
    shown_ = SipGateway::instance().callState().value();
}

void ShownCall::follow(const CurrentCall& call) {
    // The states that count a call's time are those of the call with the
    // first party: the one a consultation later holds.
    if (showsCallTimer(call.state)) heldPeer_ = call.peer;
    const bool panelUp = !showsDialPad(shown_.state);
    if (!showsDialPad(call.state) || !panelUp) {
        show(call, {});
        return;
    }
    // The call has just ended, or its end is already on show.
    if (ending()) return;
    show(shown_, callEndedLine(shown_.state, callTimer_.lastSpanSeconds()));
    ScreenClock::current().after(kEndedPanelTime, this, [this, moment = moment_] {
        if (moment == moment_) show(SipGateway::instance().callState().value(), {});
    });
}

void ShownCall::show(const CurrentCall& call, QString endingLine) {
    ++moment_;
    if (call == shown_ && endingLine == endingLine_) return;
    shown_ = call;
    endingLine_ = std::move(endingLine);
    emit changed();
}

}  // namespace zov
