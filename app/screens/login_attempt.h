#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "do_not_disturb_store.h"
#include "sip_states.h"
#include "subscription.h"

namespace zov {

class LoginController;

// One press of "Entrar": initialize, apply the extension's stored do not
// disturb, register, then wait for the first
// online or failed registration, at most 35 seconds. The outcome may arrive
// before the register reply does, so it is kept from the moment the attempt
// starts listening. A child of the controller: when the screen goes, the
// subscription, the pending replies and the alarm go with it.
class LoginAttempt : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Online, Failed, TimedOut, NotStarted };

    LoginAttempt(LoginController* screen, QString extension, QString password,
                 bool fromStoredCredential);

    void start();

private:
    void restoreDoNotDisturb();
    void registerExtension();
    void startWaiting();
    void settle(Outcome outcome);

    LoginController* screen_;
    QString extension_;
    QString password_;
    bool fromStoredCredential_;
    Subscription registration_;
    std::optional<DoNotDisturbStore> doNotDisturb_;
    std::optional<SipRegistration> firstOutcome_;
    bool waiting_ = false;
    bool settled_ = false;
};

}  // namespace zov
