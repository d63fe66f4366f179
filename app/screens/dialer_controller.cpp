#include "dialer_controller.h"

#include "screen_texts.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {
DialerController::DialerController(QObject* parent) : QObject(parent) {
    connect(&shown_, &ShownCall::changed, this, [this] {
        emit callChanged();
        emit stateLineChanged();
    });
    connect(&shown_, &ShownCall::ticked, this, &DialerController::stateLineChanged);
}

bool DialerController::showsDialPad() const { return zov::showsDialPad(shown_.call().state); }

QString DialerController::stateLine() const {
    if (shown_.ending()) return shown_.endingLine();
    const CurrentCall& call = shown_.call();
    const QString line = callStateLine(call.state, call.peer);
    // A consultation counts its own time: the line names the consulted party.
    const CallTimer& timer =
        showsCallTimer(call.state) ? shown_.callTimer() : shown_.consultationTimer();
    const std::optional<qint64> elapsed = timer.elapsedSeconds();
    return elapsed ? line + kStateLineJoiner + callDurationText(*elapsed) : line;
}

QString DialerController::waitingLine() const {
    if (!consulting() || shown_.ending()) return {};
    const QString name = names_.nameFor(shown_.heldPeer());
    return zov::waitingLine(name.isEmpty() ? shown_.heldPeer() : name);
}

void DialerController::setContactNames(const ContactNames& names) {
    if (names == names_) return;
    names_ = names;
    emit callChanged();
}

QVariantList DialerController::buttons() const {
    QVariantList list;
    for (const CallButton& button : callPanelFor(shown_.call().state).buttons) {
        list.append(QVariantMap{{QStringLiteral("text"), QString::fromUtf8(button.text)},
                                {QStringLiteral("emphasis"), int(button.emphasis)},
                                {QStringLiteral("action"), int(button.action)},
                                {QStringLiteral("enabled"), button.enabled && !shown_.ending()}});
    }
    return list;
}

void DialerController::setNumber(const QString& number) {
    if (number != number_) {
        number_ = number;
        emit numberChanged();
    }
    emit numberReplaced();
}

void DialerController::typed(const QString& number) {
    if (number == number_) return;
    number_ = number;
    emit numberChanged();
}

void DialerController::press(const QString& key) {
    setNumber(number_ + key);
    emit focusRequested();
}

void DialerController::erase() {
    if (number_.isEmpty()) return;
    setNumber(number_.chopped(1));
    emit focusRequested();
}

void DialerController::dial() {
    if (number_.isEmpty()) return;
    if (!zov::showsDialPad(SipGateway::instance().callState().value().state)) return;
    runSipAction(SipGateway::instance().call(number_));
}

void DialerController::runAction(int action) {
    if (shown_.ending()) return;
    SipGateway& gateway = SipGateway::instance();
    switch (static_cast<CallAction>(action)) {
        case CallAction::Answer:
            return runSipAction(gateway.answer());
        case CallAction::Hangup:
            return runSipAction(gateway.hangup());
        case CallAction::Hold:
            return runSipAction(gateway.hold());
        case CallAction::Resume:
            return runSipAction(gateway.resume());
        case CallAction::CompleteTransfer:
            return runSipAction(gateway.completeTransfer());
        case CallAction::CancelTransfer:
            return runSipAction(gateway.cancelTransfer());
        case CallAction::StartConsultation:
        case CallAction::StartBlindTransfer:
            break;
    }
}

void DialerController::consult(const QString& destination) {
    runSipAction(SipGateway::instance().consult(destination));
}

void DialerController::transfer(const QString& destination) {
    runSipAction(SipGateway::instance().transfer(destination));
}

void DialerController::runSipAction(const QFuture<ChannelResult<void>>& operation) {
    whenFinished(this, operation, [](const auto& result) {
        if (!result || !result->ok()) {
            showTransientMessage(texts::kCallActionFailed);
        }
    });
}

}  // namespace zov
