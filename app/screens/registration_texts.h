#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace zov {

// The words of registration_look.h for the QML that types none of them: the
// chip's menu entries, which are the states they switch to, and the word the
// login field and the home screen's header put before the extension, as the
// tray does.
class RegistrationTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString online READ online CONSTANT)
    Q_PROPERTY(QString doNotDisturb READ doNotDisturb CONSTANT)
    Q_PROPERTY(QString offline READ offline CONSTANT)
    Q_PROPERTY(QString extensionWord READ extensionWord CONSTANT)

public:
    QString online() const;
    QString doNotDisturb() const;
    QString offline() const;
    QString extensionWord() const;
};

}  // namespace zov
