#include "in_call_controller.h"

#include "screen_texts.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {
namespace {

// The keys of the keypad and of the keyboard; A to D exist in DTMF but on no
// key a user has.
bool isKeypadDigit(const QString& key) {
    return key.size() == 1 && QStringLiteral("0123456789*#").contains(key.front());
}

SipCallState currentState() { return SipGateway::instance().callState().value().state; }

}  // namespace

bool offersKeypad(SipCallState state) {
    return state == SipCallState::Connected || state == SipCallState::RemoteHold ||
           state == SipCallState::ConsultReady;
}

bool offersMute(SipCallState state) { return offersKeypad(state) || state == SipCallState::Held; }

InCallController::InCallController(QObject* parent) : QObject(parent) {
    callState_ = SipGateway::instance().callState().addListener(
        this, [this] { follow(SipGateway::instance().callState().value().state); });
    readMuted();
}

bool InCallController::keypadAvailable() const { return offersKeypad(currentState()); }

bool InCallController::muteAvailable() const { return offersMute(currentState()); }

void InCallController::toggleKeypad() { setKeypadOpen(!keypadOpen_ && keypadAvailable()); }

bool InCallController::press(const QString& key) {
    if (!keypadOpen_ || !isKeypadDigit(key)) return false;
    whenFinished(this, SipGateway::instance().sendDtmf(key.front()),
                 [this, key](const auto& result) {
                     if (result && result->ok()) {
                         digits_ += key;
                         emit digitsChanged();
                     } else {
                         showTransientMessage(texts::kCallActionFailed);
                     }
                 });
    return true;
}

void InCallController::toggleMute() {
    const bool wanted = !muted_;
    whenFinished(this, SipGateway::instance().setMicrophoneMuted(wanted),
                 [this, wanted](const auto& result) {
                     if (result && result->ok()) {
                         setMuted(wanted);
                     } else {
                         showTransientMessage(texts::kCallActionFailed);
                     }
                     readMuted();
                 });
}

void InCallController::follow(SipCallState state) {
    emit callChanged();
    if (!offersKeypad(state)) setKeypadOpen(false);
    if (state == SipCallState::Idle || state == SipCallState::Failed) {
        if (!digits_.isEmpty()) {
            digits_.clear();
            emit digitsChanged();
        }
    }
    readMuted();
}

void InCallController::setKeypadOpen(bool open) {
    if (open == keypadOpen_) return;
    keypadOpen_ = open;
    emit keypadOpenChanged();
}

void InCallController::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    emit mutedChanged();
}

// A failed read leaves the shown state as it is: the next change of the call
// reads again.
void InCallController::readMuted() {
    whenFinished(this, SipGateway::instance().microphoneMuted(), [this](const auto& result) {
        if (result && result->ok()) setMuted(result->value());
    });
}

}  // namespace zov
