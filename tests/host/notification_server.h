// A notification server of the test's own, for the host's desktop
// notifications on a private session bus (the tests run under
// dbus-run-session).
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace zov::test {

// What the desktop's notification service does, as far as the softphone
// uses it: Notify hands out ids and remembers what it showed,
// CloseNotification withdraws one, and a click on an action is a signal.
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        uint id;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    explicit NotificationServer(QDBusConnection bus) : bus_(std::move(bus)) {}

    bool Register() {
        return bus_.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
               bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                   QDBusConnection::ExportAllSlots);
    }

    // A click on one of the notification's actions.
    void Click(uint id, const QString& key) {
        Emit("ActionInvoked", {id, key});
        Emit("NotificationClosed", {id, 2u});
    }

    // Answers the Notify calls held back, oldest first, as a slow server
    // does at last.
    void AnswerLateOnes() {
        for (const auto& [message, id] : std::exchange(late_, {})) {
            bus_.send(message.createReply(QVariant::fromValue(id)));
        }
    }

    std::vector<Shown> shown;
    std::vector<uint> closed;
    // Notify calls are answered only by AnswerLateOnes.
    bool answerLate = false;

public slots:
    uint Notify(const QString& appName, uint, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        shown.push_back({++lastId_, appName, summary, body, actions, hints, timeout});
        if (answerLate) {
            setDelayedReply(true);
            late_.emplace_back(message(), lastId_);
        }
        return lastId_;
    }
    void CloseNotification(uint id) {
        closed.push_back(id);
        Emit("NotificationClosed", {id, 3u});
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

private:
    void Emit(const char* name, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QString::fromLatin1(name));
        signal.setArguments(arguments);
        bus_.send(signal);
    }

    QDBusConnection bus_;
    uint lastId_ = 100;
    std::vector<std::pair<QDBusMessage, uint>> late_;
};

}  // namespace zov::test
