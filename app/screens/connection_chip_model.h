#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "sip_states.h"
#include "subscription.h"

namespace zov {

// What the connection chip and its menu show for a registration state.
struct ChipLook {
    bool online = false;  // green dot; orange otherwise
    const char* label = "";
    const char* dotColour = "";
    bool connectChecked = false;
    bool connectEnabled = false;
    bool doNotDisturbChecked = false;
    bool doNotDisturbEnabled = false;
    bool disconnectChecked = false;
    bool disconnectEnabled = false;
};

ChipLook chipLookFor(SipRegistration state, bool doNotDisturb);

// The chip's state: starts from the gateway's current registration and do
// not disturb, then follows both.
class ConnectionChipModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool online READ online NOTIFY stateChanged)
    Q_PROPERTY(QString label READ label NOTIFY stateChanged)
    Q_PROPERTY(QString dotColour READ dotColour NOTIFY stateChanged)
    Q_PROPERTY(bool connectChecked READ connectChecked NOTIFY stateChanged)
    Q_PROPERTY(bool connectEnabled READ connectEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool doNotDisturbChecked READ doNotDisturbChecked NOTIFY stateChanged)
    Q_PROPERTY(bool doNotDisturbEnabled READ doNotDisturbEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool disconnectChecked READ disconnectChecked NOTIFY stateChanged)
    Q_PROPERTY(bool disconnectEnabled READ disconnectEnabled NOTIFY stateChanged)

public:
    explicit ConnectionChipModel(QObject* parent = nullptr);

    SipRegistration state() const { return state_; }
    bool online() const { return look_.online; }
    QString label() const { return QString::fromUtf8(look_.label); }
    QString dotColour() const { return QString::fromLatin1(look_.dotColour); }
    bool connectChecked() const { return look_.connectChecked; }
    bool connectEnabled() const { return look_.connectEnabled; }
    bool doNotDisturbChecked() const { return look_.doNotDisturbChecked; }
    bool doNotDisturbEnabled() const { return look_.doNotDisturbEnabled; }
    bool disconnectChecked() const { return look_.disconnectChecked; }
    bool disconnectEnabled() const { return look_.disconnectEnabled; }

signals:
    void stateChanged();

private:
    void follow(SipRegistration state, bool doNotDisturb);

    SipRegistration state_;
    bool doNotDisturb_;
    ChipLook look_;
    Subscription registration_;
    Subscription doNotDisturbFollowed_;
};

}  // namespace zov
