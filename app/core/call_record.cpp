#include "call_record.h"

#include "json_text.h"

namespace zov {

std::optional<CallRecord> CallRecord::fromJson(const QJsonObject& object) {
    const QJsonValue peer = object.value(QLatin1String("peer"));
    const QJsonValue incoming = object.value(QLatin1String("incoming"));
    const QJsonValue answered = object.value(QLatin1String("answered"));
    const QJsonValue startedAt = object.value(QLatin1String("startedAt"));
    const QJsonValue duration = object.value(QLatin1String("duration"));
    if (!peer.isString() || !incoming.isBool() || !answered.isBool() || !isJsonInteger(startedAt) ||
        !isJsonInteger(duration)) {
        return std::nullopt;
    }
    // A start so far from the epoch that it has no date is as unreadable as a
    // wrong type.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(startedAt.toInteger(), Qt::LocalTime);
    if (!start.isValid()) return std::nullopt;
    return CallRecord{peer.toString(), incoming.toBool(), answered.toBool(), start,
                      std::chrono::seconds(duration.toInteger())};
}

QByteArray CallRecord::toJson() const {
    QByteArray out;
    out += "{\"peer\":";
    appendJsonString(out, peer);
    out += ",\"incoming\":";
    appendJsonBool(out, incoming);
    out += ",\"answered\":";
    appendJsonBool(out, answered);
    // Whole milliseconds divided by 1000 with C++'s division, which cuts toward
    // zero, also for starts before the epoch.
    out += ",\"startedAt\":" + QByteArray::number(startedAt.toMSecsSinceEpoch() / 1000);
    out += ",\"duration\":" + QByteArray::number(qint64(duration.count()));
    out += '}';
    return out;
}

}  // namespace zov
