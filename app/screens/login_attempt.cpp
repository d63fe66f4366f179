#include "login_attempt.h"

#include <utility>

#include "login_controller.h"
#include "screen_clock.h"
#include "screen_texts.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {

LoginAttempt::LoginAttempt(LoginController* screen, QString extension, QString password,
                           bool fromStoredCredential)
    : QObject(screen),
      screen_(screen),
      extension_(std::move(extension)),
      password_(std::move(password)),
      fromStoredCredential_(fromStoredCredential) {}

void LoginAttempt::start() {
    SipGateway& gateway = SipGateway::instance();
    registration_ = gateway.registration().subscribe(this, [this](SipRegistration state) {
        if (firstOutcome_ || (state != SipRegistration::Online && state != SipRegistration::Failed))
            return;
        firstOutcome_ = state;
        if (waiting_) settle(state == SipRegistration::Online ? Outcome::Online : Outcome::Failed);
    });
    whenFinished(this, gateway.initialize(), [this](const auto& initialized) {
        if (!initialized || !initialized->ok()) return settle(Outcome::NotStarted);
        restoreDoNotDisturb();
    });
}

// Before the extension registers: a call that comes the moment it is online
// must already hear busy if the user left do not disturb on.
void LoginAttempt::restoreDoNotDisturb() {
    doNotDisturb_.emplace(extension_);
    whenFinished(this, doNotDisturb_->load(), [this](const auto& loaded) {
        const bool readable = loaded && loaded->ok();
        if (!readable) showTransientMessage(texts::kDoNotDisturbUnreadable);
        whenFinished(this, SipGateway::instance().setDoNotDisturb(readable && loaded->value()),
                     [this](const auto& applied) {
                         if (!applied || !applied->ok()) return settle(Outcome::NotStarted);
                         registerExtension();
                     });
    });
}

void LoginAttempt::registerExtension() {
    whenFinished(this, SipGateway::instance().registerExtension(extension_, password_),
                 [this](const auto& registered) {
                     if (!registered || !registered->ok()) return settle(Outcome::NotStarted);
                     startWaiting();
                 });
}

void LoginAttempt::startWaiting() {
    waiting_ = true;
    if (firstOutcome_) {
        settle(*firstOutcome_ == SipRegistration::Online ? Outcome::Online : Outcome::Failed);
        return;
    }
    ScreenClock::current().after(LoginController::kRegistrationWait, this,
                                 [this] { settle(Outcome::TimedOut); });
}

void LoginAttempt::settle(Outcome outcome) {
    if (settled_) return;
    settled_ = true;
    registration_.cancel();
    switch (outcome) {
        case Outcome::Online:
            // The screen takes over from here; it ends this attempt.
            screen_->finishOnline(extension_, password_, fromStoredCredential_);
            return;
        case Outcome::Failed:
            showTransientMessage(texts::kRegistrationRefused);
            break;
        case Outcome::TimedOut:
            showTransientMessage(texts::kRegistrationTimedOut);
            break;
        case Outcome::NotStarted:
            showTransientMessage(texts::kRegistrationNotStarted);
            break;
    }
    screen_->endAttempt();
}

}  // namespace zov
