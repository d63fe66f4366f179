/*
 * Posts one desktop notification per missed call over D-Bus and calls the number back when its
 * button is chosen. Notify sends the request without waiting, and the reply handler files the
 * server's id with the caller in peers_. The signal slots look ids up there, and WithdrawAll
 * empties it.
 */
#include "missed_call_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <utility>

#include "caller_label.h"
#include "desktop_notifications.h"
#include "host_messages.h"
#include "missed_calls.h"

namespace host {
namespace {

constexpr char kCallBackKey[] = "call-back";
// Never expire: the notification waits for the user to see the history.
constexpr int kNoTimeout = 0;
// The notification specification types urgency as a byte, hence uchar rather than int.
constexpr uchar kNormalUrgency = 1;

}  // namespace

MissedCallNotifications::MissedCallNotifications(
    std::function<void(const std::string& number)> callBack, QDBusConnection bus)
    : callBack_(std::move(callBack)), bus_(std::move(bus)) {
    notifications::Follow(bus_, this, SLOT(OnActionInvoked(uint, QString)),
                          SLOT(OnClosed(uint, uint)));
}

MissedCallNotifications::~MissedCallNotifications() { WithdrawAll(); }

void MissedCallNotifications::Notify(const std::string& peer, const std::string& name) {
    QDBusMessage notify = notifications::Method("Notify");
    QStringList actions;
    if (IsIdentifiedCaller(peer)) {
        actions << QString::fromLatin1(kCallBackKey) << QString::fromUtf8(kCallBackActionText);
    }
    const QVariantMap hints{
        {QStringLiteral("category"), QStringLiteral("call.unanswered")},
        {QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency)},
    };
    // The 0 is the id to replace: none, so a second missed call doesn't overwrite the first.
    notify << QString::fromUtf8(kTrayTooltip) << uint(0) << QString()
           << QString::fromUtf8(kMissedCallTitle)
           << QString::fromStdString(MissedCallText(peer, name)) << actions << hints << kNoTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, peer, asked = withdrawals_](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) return;
                // Asked at count 0, then WithdrawAll makes it 1: the late reply sees 0 != 1 and
                // closes its notification instead of recording it.
                if (asked != withdrawals_) {
                    notifications::Close(bus_, reply.value());
                    return;
                }
                peers_[reply.value()] = peer;
            });
}

void MissedCallNotifications::WithdrawAll() {
    ++withdrawals_;
    // The map is emptied first, so OnClosed signals for these ids find nothing to erase.
    for (const auto& [id, peer] : std::exchange(peers_, {})) notifications::Close(bus_, id);
}

void MissedCallNotifications::OnActionInvoked(uint id, const QString& key) {
    const auto shown = peers_.find(id);
    // The signal also arrives for notifications this object did not post; their ids are ignored.
    if (shown == peers_.end()) return;
    // The server closes a notification once an action is chosen.
    const std::string peer = shown->second;
    // The peer is copied out beforehand because erasing destroys the map's string.
    peers_.erase(shown);
    if (key == QLatin1String(kCallBackKey)) callBack_(peer);
}

void MissedCallNotifications::OnClosed(uint id, uint) { peers_.erase(id); }

}  // namespace host
