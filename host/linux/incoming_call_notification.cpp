#include "incoming_call_notification.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "desktop_notifications.h"
#include "incoming_call_text.h"
#include "tray_icon.h"

namespace host {
namespace {

using notifications::Method;

constexpr char kAnswerKey[] = "answer";
constexpr char kDeclineKey[] = "decline";
// Never expire: the notification lasts exactly as long as the ringing.
constexpr int kNoTimeout = 0;
constexpr uchar kCriticalUrgency = 2;

}  // namespace

IncomingCallNotification::IncomingCallNotification(std::function<bool()> answer,
                                                   std::function<void()> decline,
                                                   std::function<void()> onAnswered,
                                                   QDBusConnection bus)
    : answer_(std::move(answer)),
      decline_(std::move(decline)),
      onAnswered_(std::move(onAnswered)),
      bus_(std::move(bus)) {
    notifications::Follow(bus_, this, SLOT(OnActionInvoked(uint, QString)),
                          SLOT(OnClosed(uint, uint)));
}

IncomingCallNotification::~IncomingCallNotification() { Close(); }

void IncomingCallNotification::Alert(const std::string& peer, const std::string& name) {
    QDBusMessage notify = Method("Notify");
    const QStringList actions{QString::fromLatin1(kAnswerKey), QString::fromUtf8(kAnswerActionText),
                              QString::fromLatin1(kDeclineKey),
                              QString::fromUtf8(kDeclineActionText)};
    const QVariantMap hints{
        {QStringLiteral("category"), QStringLiteral("call.incoming")},
        {QStringLiteral("urgency"), QVariant::fromValue(kCriticalUrgency)},
    };
    // Each call its own notification: nothing is replaced.
    notify << QString::fromUtf8(kTrayTooltip) << uint(0) << QString()
           << QString::fromUtf8(kIncomingCallTitle)
           << QString::fromStdString(IncomingCallText(peer, name)) << actions << hints
           << kNoTimeout;
    // Whatever an earlier alert put up goes: only the ringing call's
    // notification may stay, and its buttons act on that call alone.
    Close();
    const uint request = ++requests_;
    pending_ = true;
    closeWhenKnown_ = false;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) {
                    if (request == requests_) pending_ = false;
                    return;
                }
                if (request != requests_) {
                    // A later alert took its place while the server answered.
                    CloseId(reply.value());
                    return;
                }
                pending_ = false;
                id_ = reply.value();
                shown_ = true;
                if (closeWhenKnown_) Close();
            });
}

void IncomingCallNotification::WithdrawUnlessRinging(CallState callState) {
    if (callState != CallState::IncomingReceived) Close();
}

void IncomingCallNotification::Close() {
    if (pending_) {
        closeWhenKnown_ = true;
        return;
    }
    if (!shown_) return;
    CloseId(id_);
    shown_ = false;
}

void IncomingCallNotification::CloseId(uint id) { notifications::Close(bus_, id); }

void IncomingCallNotification::OnActionInvoked(uint id, const QString& key) {
    if (!shown_ || id != id_) return;
    // The server closes a notification once an action is chosen.
    shown_ = false;
    if (key == QLatin1String(kAnswerKey)) {
        if (answer_() && onAnswered_) onAnswered_();
    } else if (key == QLatin1String(kDeclineKey)) {
        decline_();
    }
}

void IncomingCallNotification::OnClosed(uint id, uint) {
    if (id == id_) shown_ = false;
}

}  // namespace host
