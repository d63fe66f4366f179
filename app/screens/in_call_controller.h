#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include "shown_call.h"
#include "sip_states.h"
#include "subscription.h"

namespace zov {

// The call panel's in-call controls: the keypad that sends DTMF digits and
// the microphone's mute, for the call the panel shows. The mute state is the
// host's, read again whenever that call's state changes (it ends with the
// call) and after each toggle, so the button never shows a state the call
// does not have. While the panel of an ended call stays, the mute shows as
// it was, disabled, and the keypad is closed. A digit shows once the host
// accepts it, and comes off again, with a message, when the host reports
// that it never went out after all.
class InCallController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Without one, nothing is offered.
    Q_PROPERTY(zov::ShownCall* shownCall READ shownCall WRITE setShownCall NOTIFY callChanged)
    Q_PROPERTY(bool keypadAvailable READ keypadAvailable NOTIFY callChanged)
    Q_PROPERTY(bool muteAvailable READ muteAvailable NOTIFY callChanged)
    // False while the panel of an ended call stays.
    Q_PROPERTY(bool active READ active NOTIFY callChanged)
    Q_PROPERTY(bool keypadOpen READ keypadOpen NOTIFY keypadOpenChanged)
    // The digits this call has sent, in order.
    Q_PROPERTY(QString digits READ digits NOTIFY digitsChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)

public:
    explicit InCallController(QObject* parent = nullptr);

    ShownCall* shownCall() const { return shownCall_; }
    void setShownCall(ShownCall* shownCall);
    bool keypadAvailable() const;
    bool muteAvailable() const;
    bool active() const;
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
    void follow();
    void setKeypadOpen(bool open);
    void setMuted(bool muted);
    void readMuted();
    void takeBackDigits(const QString& failed);

    bool keypadOpen_ = false;
    QString digits_;
    bool muted_ = false;
    QPointer<ShownCall> shownCall_;
    Subscription dtmfFailures_;
};

// The keypad is offered while the call carries audio; the mute also while
// the user holds the call, so its state stays in view.
bool offersKeypad(SipCallState state);
bool offersMute(SipCallState state);

}  // namespace zov
