#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace zov {

// One finished call: the payload of the channel event "callRecord" and one
// line of the history file.
struct CallRecord {
    QString peer;
    bool incoming = false;
    bool answered = false;
    QDateTime startedAt;  // local time; must be valid to be written
    std::chrono::seconds duration{0};

    // Nothing unless the object has "peer" (string), "incoming" and
    // "answered" (booleans), "startedAt" and "duration" (integers, seconds).
    // Other members are ignored.
    static std::optional<CallRecord> fromJson(const QJsonObject& object);

    // The compact JSON object, members in the order "peer", "incoming",
    // "answered", "startedAt", "duration", as UTF-8.
    QByteArray toJson() const;

    friend bool operator==(const CallRecord&, const CallRecord&) = default;
};

}  // namespace zov
