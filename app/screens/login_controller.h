#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <chrono>

#include "sip_states.h"

namespace zov {

class LoginAttempt;

// What the login screen does: restore the saved login (and log in with it),
// log in with what the user typed, waiting at most 35 seconds for the
// registration to settle, and keep or forget the saved login. The QML screen
// binds its fields and controls to these properties.
//
// Every wait is tied to this object: when the screen is gone, nothing of
// what comes back afterwards touches it or shows a message.
class LoginController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool switchingExtension READ switchingExtension WRITE setSwitchingExtension NOTIFY
                   switchingExtensionChanged)
    Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY extensionChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool obscurePassword READ obscurePassword WRITE setObscurePassword NOTIFY
                   obscurePasswordChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged)
    Q_PROPERTY(bool remember READ remember NOTIFY rememberChanged)
    Q_PROPERTY(bool workingWithCredentials READ workingWithCredentials NOTIFY
                   workingWithCredentialsChanged)
    // The tick box and the button.
    Q_PROPERTY(bool controlsEnabled READ controlsEnabled NOTIFY controlsEnabledChanged)

public:
    static constexpr std::chrono::seconds kRegistrationWait{35};

    explicit LoginController(QObject* parent = nullptr);
    ~LoginController() override;

    bool switchingExtension() const { return switchingExtension_; }
    // Only before open(): it decides whether the saved login is read.
    void setSwitchingExtension(bool switching);
    QString extension() const { return extension_; }
    void setExtension(const QString& text);
    QString password() const { return password_; }
    void setPassword(const QString& text);
    bool obscurePassword() const { return obscurePassword_; }
    void setObscurePassword(bool obscure);
    bool connecting() const { return connecting_; }
    bool remember() const { return remember_; }
    bool workingWithCredentials() const { return workingWithCredentials_; }
    bool controlsEnabled() const { return !connecting_ && !workingWithCredentials_; }

    // The screen has opened: restores the saved login unless the home screen
    // sent the user here to connect another extension. QML runs it when the
    // component is complete.
    Q_INVOKABLE void open();
    Q_INVOKABLE void restoreCredentials();
    Q_INVOKABLE void connect(bool fromStoredCredential = false);
    Q_INVOKABLE void setRemember(bool remember);
    Q_INVOKABLE void showCredentialError(const QString& text);

    void classBegin() override {}
    void componentComplete() override { open(); }

signals:
    void switchingExtensionChanged();
    void extensionChanged();
    void passwordChanged();
    void obscurePasswordChanged();
    void connectingChanged();
    void rememberChanged();
    void workingWithCredentialsChanged();
    void controlsEnabledChanged();
    // The extension is registered: the home screen takes over for it. The
    // controller does nothing after emitting this.
    void loggedIn(const QString& extension);

private:
    friend class LoginAttempt;

    void setConnecting(bool connecting);
    void setRememberValue(bool remember);
    void setWorkingWithCredentials(bool working);
    void finishOnline(const QString& extension, const QString& password, bool fromStoredCredential);
    void enterHome(const QString& extension);
    void endAttempt();

    bool opened_ = false;
    bool switchingExtension_ = false;
    QString extension_;
    QString password_;
    bool obscurePassword_ = true;
    bool connecting_ = false;
    bool remember_ = false;
    bool workingWithCredentials_ = true;
    LoginAttempt* attempt_ = nullptr;
};

}  // namespace zov
