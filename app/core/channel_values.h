#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

#include "call_record.h"
#include "encodable_value.h"

namespace zov {

// A channel value as Qt's variant: 32-bit integers as int, 64-bit ones as
// qlonglong, maps as QVariantMap, null as an invalid variant.
QVariant toVariant(const uiengine::EncodableValue& value);

// The text under `key`, or nothing when it is missing or not text.
std::optional<QString> textField(const uiengine::EncodableMap& map, const char* key);

// The boolean under `key`, or nothing when it is missing or not a boolean.
std::optional<bool> boolField(const uiengine::EncodableMap& map, const char* key);

// 32- and 64-bit integers alike; nothing for any other kind.
std::optional<qint64> integerValue(const uiengine::EncodableValue& value);

// A map whose every value is text; nothing when one is not.
std::optional<QMap<QString, QString>> textMap(const uiengine::EncodableMap& map);

// The "callRecord" payload read by CallRecord::fromJson's rules.
std::optional<CallRecord> callRecordFromChannel(const uiengine::EncodableMap& fields);

}  // namespace zov
