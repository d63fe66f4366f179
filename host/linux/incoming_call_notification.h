// The desktop notification of an incoming call, next to the tray balloon and
// the taskbar flash: it stays up while the call rings, offers "Atender" and
// "Recusar", which do what the call panel's buttons do, and goes away once
// the call is answered or over.
//
// It speaks the freedesktop notification service (org.freedesktop.
// Notifications) on the session bus, asynchronously: a desktop without the
// service, or one that answers late, never holds up the window, and the
// call can still be answered in it.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "channel_contract.h"

namespace host {

inline constexpr char kAnswerActionText[] = "Atender";
inline constexpr char kDeclineActionText[] = "Recusar";

class IncomingCallNotification : public QObject {
    Q_OBJECT

public:
    // "Atender" runs `answer` (true when the call was answered), then
    // onAnswered (the window comes forward, where the call goes on);
    // "Recusar" runs `decline`. The window passes its session's operations,
    // which are the UI's own.
    IncomingCallNotification(std::function<bool()> answer, std::function<void()> decline,
                             std::function<void()> onAnswered,
                             QDBusConnection bus = QDBusConnection::sessionBus());
    ~IncomingCallNotification() override;

    // The call from `peer` rings: show the notification, with the caller's
    // contact name when there is one.
    void Alert(const std::string& peer, const std::string& name = {});
    // The engine's call-state code after a tick: anything but a ringing
    // incoming call closes the notification.
    void WithdrawUnlessRinging(CallState callState);
    bool Showing() const { return shown_ || pending_; }

private slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnClosed(uint id, uint reason);

private:
    void Close();
    void CloseId(uint id);

    std::function<bool()> answer_;
    std::function<void()> decline_;
    std::function<void()> onAnswered_;
    QDBusConnection bus_;
    // The server's id of the notification shown; 0 while none is.
    uint id_ = 0;
    bool shown_ = false;
    // Asked for, id not known yet; closed as soon as it is known if the
    // call stopped ringing meanwhile.
    bool pending_ = false;
    bool closeWhenKnown_ = false;
    // Counts the alerts asked for: a reply to any but the latest belongs to
    // a notification a later alert replaced.
    uint requests_ = 0;
};

}  // namespace host
