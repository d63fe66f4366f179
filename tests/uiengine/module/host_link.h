#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>

#include "method_channel.h"

class QJSEngine;
class QQmlEngine;

// The test module's own end of the channel, found the way the real UI module
// finds it: through its engine, without linking the host.
class HostLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString answer READ answer NOTIFY answerChanged)
    Q_PROPERTY(bool connected READ connected CONSTANT)

public:
    static HostLink* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    QString answer() const { return answer_; }
    bool connected() const { return channel_ != nullptr; }

    // Sends "hello" with `name`; the host's answer becomes `answer`.
    Q_INVOKABLE void greet(const QString& name);

signals:
    void answerChanged();

private:
    explicit HostLink(uiengine::BinaryMessenger* messenger);

    std::unique_ptr<uiengine::MethodChannel> channel_;
    QString answer_;
};
