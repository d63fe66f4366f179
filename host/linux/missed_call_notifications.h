// The desktop notifications of missed calls, one per call: "Chamada perdida
// de Maria Silva · 1002", with "Retornar" to call the number back. They stay
// until the user has seen the history (the UI's count returns to 0), a
// button is chosen, or the desktop closes them; the program's end withdraws
// them too, since "Retornar" needs it running.
//
// Spoken asynchronously to the desktop's notification service, as the
// incoming-call notification is: a desktop without one costs nothing.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>

namespace host {

class MissedCallNotifications : public QObject {
    Q_OBJECT

public:
    // "Retornar" runs `callBack` with the missed call's number.
    explicit MissedCallNotifications(std::function<void(const std::string& number)> callBack,
                                     QDBusConnection bus = QDBusConnection::sessionBus());
    ~MissedCallNotifications() override;

    // A call from `peer` was missed; `name` is its contact's name or empty.
    // A peer that is no number gets no "Retornar".
    void Notify(const std::string& peer, const std::string& name = {});
    // Closes every notification shown, and any whose id is still to come.
    void WithdrawAll();
    int Shown() const { return static_cast<int>(peers_.size()); }

private slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnClosed(uint id, uint reason);

private:
    std::function<void(const std::string& number)> callBack_;
    QDBusConnection bus_;
    // The server's id of each notification shown, with its caller.
    std::map<uint, std::string> peers_;
    // Moves at each withdrawal: a reply to a Notify asked before it belongs
    // to a notification already withdrawn.
    uint withdrawals_ = 0;
};

}  // namespace host
