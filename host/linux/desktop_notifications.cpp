#include "desktop_notifications.h"

#include <QDBusPendingCall>
#include <QString>

namespace host::notifications {

QDBusMessage Method(const char* name) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                          QString::fromLatin1(kInterface),
                                          QString::fromLatin1(name));
}

void Close(QDBusConnection& bus, uint id) {
    QDBusMessage close = Method("CloseNotification");
    close << id;
    bus.asyncCall(close);
}

void Follow(QDBusConnection& bus, QObject* receiver, const char* actionSlot,
            const char* closedSlot) {
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), receiver, actionSlot);
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), receiver,
                closedSlot);
}

}  // namespace host::notifications
