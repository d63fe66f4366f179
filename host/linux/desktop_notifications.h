// The freedesktop notification service (org.freedesktop.Notifications) as
// the host's notifications speak to it on the session bus.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace host::notifications {

inline constexpr char kService[] = "org.freedesktop.Notifications";
inline constexpr char kPath[] = "/org/freedesktop/Notifications";
inline constexpr char kInterface[] = "org.freedesktop.Notifications";

// A call of one of the service's methods, arguments to be added.
QDBusMessage Method(const char* name);

// Asks the service to close the notification `id`, without waiting.
void Close(QDBusConnection& bus, uint id);

// Connects the service's ActionInvoked(uint, QString) and
// NotificationClosed(uint, uint) to those slots of `receiver`.
void Follow(QDBusConnection& bus, QObject* receiver, const char* actionSlot,
            const char* closedSlot);

}  // namespace host::notifications
