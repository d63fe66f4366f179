#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQueue>
#include <QString>

#include <chrono>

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
    static constexpr std::chrono::milliseconds kShownFor{4000};

    static TransientMessages& instance();
    static TransientMessages* create(QQmlEngine*, QJSEngine*);

    // The message on screen; empty when none is.
    QString text() const { return text_; }

    Q_INVOKABLE void show(const QString& message);
    // Drops the message on screen and every waiting one. The window never
    // needs it; tests that run on a clock of their own do.
    void clear();

signals:
    void textChanged();
    // Each message as it is handed in, before it waits its turn.
    void shown(const QString& message);

private:
    TransientMessages();
    void showNext();

    QQueue<QString> waiting_;
    QString text_;
    // Tells the alarm of the message on screen from one of a cleared message.
    quint64 shownNumber_ = 0;
};

// One of the screens' fixed sentences (UTF-8), as a transient message.
inline void showTransientMessage(const char* text) {
    TransientMessages::instance().show(QString::fromUtf8(text));
}

}  // namespace zov
