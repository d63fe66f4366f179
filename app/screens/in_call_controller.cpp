#include "in_call_controller.h"

#include "call_panel.h"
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

}  // namespace

bool offersKeypad(SipCallState state) {
    return state == SipCallState::Connected || state == SipCallState::RemoteHold ||
           state == SipCallState::ConsultReady;
}

bool offersMute(SipCallState state) { return offersKeypad(state) || state == SipCallState::Held; }

InCallController::InCallController(QObject* parent) : QObject(parent) {
    dtmfFailures_ = SipGateway::instance().dtmfFailures().subscribe(
        this, [this](const QString& failed) { takeBackDigits(failed); });
}

void InCallController::setShownCall(ShownCall* shownCall) {
    if (shownCall == shownCall_) return;
    if (shownCall_) disconnect(shownCall_, nullptr, this, nullptr);
    shownCall_ = shownCall;
    if (shownCall) connect(shownCall, &ShownCall::changed, this, &InCallController::follow);
    follow();
}

bool InCallController::keypadAvailable() const {
    return active() && offersKeypad(shownCall_->call().state);
}

bool InCallController::muteAvailable() const {
    return shownCall_ && offersMute(shownCall_->call().state);
}

bool InCallController::active() const { return shownCall_ && !shownCall_->ending(); }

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
    if (!active()) return;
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

void InCallController::follow() {
    emit callChanged();
    if (!keypadAvailable()) setKeypadOpen(false);
    if (!shownCall_ || showsDialPad(shownCall_->call().state)) {
        if (!digits_.isEmpty()) {
            digits_.clear();
            emit digitsChanged();
        }
    }
    // The ended call's panel keeps the mute it showed.
    if (active()) readMuted();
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

// The digits that did not go out were the latest of their call. Once the
// dial pad has returned no digits show, and nothing is said of them.
void InCallController::takeBackDigits(const QString& failed) {
    const qsizetype at = digits_.lastIndexOf(failed);
    if (at < 0) return;
    digits_.remove(at, failed.size());
    emit digitsChanged();
    showTransientMessage(texts::kDigitsNotSent);
}

// A failed read leaves the shown state as it is: the next change of the call
// reads again.
void InCallController::readMuted() {
    whenFinished(this, SipGateway::instance().microphoneMuted(), [this](const auto& result) {
        if (result && result->ok()) setMuted(result->value());
    });
}

}  // namespace zov
