#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <chrono>

#include "call_timer.h"
#include "sip_gateway.h"
#include "subscription.h"

namespace zov {

// How long the panel of a call that has just ended stays.
inline constexpr std::chrono::milliseconds kEndedPanelTime{1500};

// The call as the dialer shows it: the gateway's call state, except that
// when a call ends (or a transfer completes) the panel stays as it was for
// kEndedPanelTime, its controls disabled, and says how the call ended before
// the dial pad takes over. The other side hanging up just as the user goes
// for "Encerrar" then leaves the click on a disabled button, not on the key
// of the dial pad that would otherwise appear under the pointer. Any new
// call state cuts the moment short.
class ShownCall : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialer")

public:
    explicit ShownCall(QObject* parent = nullptr);

    // While ending: the last state and peer before the end.
    const CurrentCall& call() const { return shown_; }
    bool ending() const { return !endingLine_.isEmpty(); }
    // "Chamada encerrada · 00:42", "Transferência concluída"; empty unless
    // ending.
    const QString& endingLine() const { return endingLine_; }
    // The party a consultation keeps on hold, as the host named it before
    // the consultation began.
    const QString& heldPeer() const { return heldPeer_; }
    const CallTimer& callTimer() const { return callTimer_; }
    const CallTimer& consultationTimer() const { return consultationTimer_; }

signals:
    // The shown call, or whether it is ending, changed.
    void changed();
    // A second of the call or of the consultation passed.
    void ticked();

private:
    void follow(const CurrentCall& call);
    void show(const CurrentCall& call, QString endingLine);

    CallTimer callTimer_{CallSpan::Call};
    CallTimer consultationTimer_{CallSpan::Consultation};
    CurrentCall shown_;
    QString endingLine_;
    QString heldPeer_;
    // The alarm that ends an earlier moment finds another number here.
    quint64 moment_ = 0;
    Subscription callState_;
};

}  // namespace zov
