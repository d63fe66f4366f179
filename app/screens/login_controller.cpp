#include "login_controller.h"

#include "login_attempt.h"
#include "screen_texts.h"
#include "sip_channel_contract.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {

LoginController::LoginController(QObject* parent) : QObject(parent) {}

LoginController::~LoginController() = default;

void LoginController::setSwitchingExtension(bool switching) {
    if (opened_ || switching == switchingExtension_) return;
    switchingExtension_ = switching;
    emit switchingExtensionChanged();
    setWorkingWithCredentials(!switching);
}

void LoginController::setExtension(const QString& text) {
    if (text == extension_) return;
    extension_ = text;
    emit extensionChanged();
}

void LoginController::setPassword(const QString& text) {
    if (text == password_) return;
    password_ = text;
    emit passwordChanged();
}

void LoginController::setObscurePassword(bool obscure) {
    if (obscure == obscurePassword_) return;
    obscurePassword_ = obscure;
    emit obscurePasswordChanged();
}

void LoginController::open() {
    if (opened_) return;
    opened_ = true;
    if (workingWithCredentials_) restoreCredentials();
}

void LoginController::restoreCredentials() {
    whenFinished(this, SipGateway::instance().readCredentials(), [this](const auto& reply) {
        bool loginDue = false;
        if (!reply || !reply->ok()) {
            // Without a host to ask there is nothing worth telling the user.
            if (reply && reply->error() != nullptr)
                showTransientMessage(texts::kSavedLoginUnreadable);
        } else if (const auto& saved = reply->value()) {
            setRememberValue(true);
            // A user who began typing keeps what they typed.
            if (extension_.isEmpty() && password_.isEmpty()) {
                setExtension(saved->value(QLatin1String(sip_channel::key::kUsername)));
                setPassword(saved->value(QLatin1String(sip_channel::key::kPassword)));
                loginDue = !extension_.trimmed().isEmpty() && !password_.isEmpty();
            }
        }
        setWorkingWithCredentials(false);
        if (remember_ && loginDue) connect(true);
    });
}

void LoginController::connect(bool fromStoredCredential) {
    if (connecting_ || workingWithCredentials_) return;
    const QString extension = extension_.trimmed();
    const QString password = password_;
    if (extension.isEmpty() || password.isEmpty()) {
        showTransientMessage(texts::kMissingLogin);
        return;
    }
    setConnecting(true);
    attempt_ = new LoginAttempt(this, extension, password, fromStoredCredential);
    attempt_->start();
}

void LoginController::finishOnline(const QString& extension, const QString& password,
                                   bool fromStoredCredential) {
    SipGateway& gateway = SipGateway::instance();
    if (remember_ && !fromStoredCredential) {
        whenFinished(this, gateway.saveCredentials(extension, password),
                     [this, extension](const auto& saved) {
                         if (!saved || !saved->ok()) showTransientMessage(texts::kLoginNotSaved);
                         enterHome(extension);
                     });
    } else if (switchingExtension_ && !remember_) {
        whenFinished(this, gateway.deleteCredentials(), [this, extension](const auto& deleted) {
            if (!deleted || !deleted->ok()) showTransientMessage(texts::kOldLoginNotRemoved);
            enterHome(extension);
        });
    } else {
        enterHome(extension);
    }
}

void LoginController::enterHome(const QString& extension) {
    endAttempt();
    setPassword(QString());
    emit loggedIn(extension);
}

void LoginController::endAttempt() {
    if (attempt_ != nullptr) {
        attempt_->deleteLater();
        attempt_ = nullptr;
    }
    setConnecting(false);
}

void LoginController::setRemember(bool remember) {
    if (remember) {
        setRememberValue(true);
        return;
    }
    setWorkingWithCredentials(true);
    whenFinished(this, SipGateway::instance().deleteCredentials(), [this](const auto& deleted) {
        if (deleted && deleted->ok()) {
            setRememberValue(false);
        } else {
            showTransientMessage(texts::kSavedLoginNotRemoved);
        }
        setWorkingWithCredentials(false);
    });
}

void LoginController::showCredentialError(const QString& text) {
    TransientMessages::instance().show(text);
}

void LoginController::setConnecting(bool connecting) {
    if (connecting == connecting_) return;
    const bool wasEnabled = controlsEnabled();
    connecting_ = connecting;
    emit connectingChanged();
    if (wasEnabled != controlsEnabled()) emit controlsEnabledChanged();
}

void LoginController::setRememberValue(bool remember) {
    if (remember == remember_) return;
    remember_ = remember;
    emit rememberChanged();
}

void LoginController::setWorkingWithCredentials(bool working) {
    if (working == workingWithCredentials_) return;
    const bool wasEnabled = controlsEnabled();
    workingWithCredentials_ = working;
    emit workingWithCredentialsChanged();
    if (wasEnabled != controlsEnabled()) emit controlsEnabledChanged();
}

}  // namespace zov
