#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>

namespace zov {

// The stores write their JSON by hand: QJsonDocument orders members by key,
// while both file formats fix the order of the members.

// Appends `text` as a JSON string: quotation marks, backslashes, control codes
// and unpaired surrogates escaped, everything else written unchanged as UTF-8.
void appendJsonString(QByteArray& out, QStringView text);

inline void appendJsonBool(QByteArray& out, bool value) {
    out += value ? QByteArrayView("true") : QByteArrayView("false");
}

// A JSON number without a fractional part that fits in 64 bits.
bool isJsonInteger(const QJsonValue& value);

}  // namespace zov
