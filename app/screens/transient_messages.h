#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQueue>
#include <QString>
#include <QTimer>

namespace zov {

// The one-line message at the bottom of the window. Messages queue and show
// one after another for four seconds each. It belongs to the window, not to
// a screen, so a message a screen shows just before it is replaced stays up
// on the next one.
class TransientMessages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    static constexpr int kShownMilliseconds = 4000;

    static TransientMessages& instance();
    static TransientMessages* create(QQmlEngine*, QJSEngine*);

    // The message on screen; empty when none is.
    QString text() const { return text_; }

    Q_INVOKABLE void show(const QString& message);

signals:
    void textChanged();
    // Each message as it is handed in, before it waits its turn.
    void shown(const QString& message);

private:
    TransientMessages();
    void showNext();

    QQueue<QString> waiting_;
    QString text_;
    QTimer timer_;
};

}  // namespace zov
