#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "sip_states.h"
#include "subscription.h"

namespace zov {

// The call panel's in-call controls: the keypad that sends DTMF digits and
// the microphone's mute. The mute state is the host's, read again whenever
// the call state changes (it ends with the call) and after each toggle, so
// the button never shows a state the call does not have.
class InCallController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool keypadAvailable READ keypadAvailable NOTIFY callChanged)
    Q_PROPERTY(bool muteAvailable READ muteAvailable NOTIFY callChanged)
    Q_PROPERTY(bool keypadOpen READ keypadOpen NOTIFY keypadOpenChanged)
    // The digits this call has sent, in order.
    Q_PROPERTY(QString digits READ digits NOTIFY digitsChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)

public:
    explicit InCallController(QObject* parent = nullptr);

    bool keypadAvailable() const;
    bool muteAvailable() const;
    bool keypadOpen() const { return keypadOpen_; }
    QString digits() const { return digits_; }
    bool muted() const { return muted_; }

    Q_INVOKABLE void toggleKeypad();
    Q_INVOKABLE void closeKeypad() { setKeypadOpen(false); }
    // One key of the keypad, or a character typed on the keyboard while it
    // shows: a DTMF digit is sent and true returned; anything else is left
    // alone (false) for the keyboard's other uses.
    Q_INVOKABLE bool press(const QString& key);
    Q_INVOKABLE void toggleMute();

signals:
    void callChanged();
    void keypadOpenChanged();
    void digitsChanged();
    void mutedChanged();

private:
    void follow(SipCallState state);
    void setKeypadOpen(bool open);
    void setMuted(bool muted);
    void readMuted();

    bool keypadOpen_ = false;
    QString digits_;
    bool muted_ = false;
    Subscription callState_;
};

// The keypad is offered while the call carries audio; the mute also while
// the user holds the call, so its state stays in view.
bool offersKeypad(SipCallState state);
bool offersMute(SipCallState state);

}  // namespace zov
