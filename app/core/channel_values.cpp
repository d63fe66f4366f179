#include "channel_values.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariantList>
#include <QVariantMap>

namespace zov {

using uiengine::EncodableList;
using uiengine::EncodableMap;
using uiengine::EncodableValue;

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Only the scalars JSON can hold without changing kind. A double is left out:
// QJsonValue cannot tell 5.0 from 5, so a double would pass for an integer,
// while the record's rules read no member that a double may fill, and a
// missing member is rejected just the same. Containers are left out because
// no member the record reads may hold one.
std::optional<QJsonValue> jsonScalar(const EncodableValue& value) {
    switch (value.kind()) {
        case EncodableValue::Kind::kNull:
            return QJsonValue(QJsonValue::Null);
        case EncodableValue::Kind::kBool:
            return QJsonValue(*value.GetIf<bool>());
        case EncodableValue::Kind::kInt32:
        case EncodableValue::Kind::kInt64:
            return QJsonValue(*integerValue(value));
        case EncodableValue::Kind::kString:
            return QJsonValue(fromUtf8(*value.GetIf<std::string>()));
        case EncodableValue::Kind::kDouble:
        case EncodableValue::Kind::kList:
        case EncodableValue::Kind::kMap:
            break;
    }
    return std::nullopt;
}

}  // namespace

QVariant toVariant(const EncodableValue& value) {
    switch (value.kind()) {
        case EncodableValue::Kind::kNull:
            return {};
        case EncodableValue::Kind::kBool:
            return *value.GetIf<bool>();
        case EncodableValue::Kind::kInt32:
            return int(*value.GetIf<std::int32_t>());
        case EncodableValue::Kind::kInt64:
            return qlonglong(*value.GetIf<std::int64_t>());
        case EncodableValue::Kind::kDouble:
            return *value.GetIf<double>();
        case EncodableValue::Kind::kString:
            return fromUtf8(*value.GetIf<std::string>());
        case EncodableValue::Kind::kList: {
            QVariantList list;
            for (const EncodableValue& item : *value.GetIf<EncodableList>()) {
                list.append(toVariant(item));
            }
            return list;
        }
        case EncodableValue::Kind::kMap: {
            QVariantMap map;
            for (const auto& [key, item] : *value.GetIf<EncodableMap>()) {
                map.insert(fromUtf8(key), toVariant(item));
            }
            return map;
        }
    }
    return {};
}

std::optional<QString> textField(const EncodableMap& map, const char* key) {
    const EncodableValue* value = map.Find(key);
    const std::string* text = value != nullptr ? value->GetIf<std::string>() : nullptr;
    if (text == nullptr) return std::nullopt;
    return fromUtf8(*text);
}

std::optional<bool> boolField(const EncodableMap& map, const char* key) {
    const EncodableValue* value = map.Find(key);
    const bool* flag = value != nullptr ? value->GetIf<bool>() : nullptr;
    if (flag == nullptr) return std::nullopt;
    return *flag;
}

std::optional<qint64> integerValue(const EncodableValue& value) {
    if (const auto* small = value.GetIf<std::int32_t>()) return *small;
    if (const auto* large = value.GetIf<std::int64_t>()) return *large;
    return std::nullopt;
}

std::optional<QMap<QString, QString>> textMap(const EncodableMap& map) {
    QMap<QString, QString> texts;
    for (const auto& [key, value] : map) {
        const std::string* text = value.GetIf<std::string>();
        if (text == nullptr) return std::nullopt;
        texts.insert(fromUtf8(key), fromUtf8(*text));
    }
    return texts;
}

std::optional<CallRecord> callRecordFromChannel(const EncodableMap& fields) {
    QJsonObject object;
    for (const auto& [key, value] : fields) {
        if (auto scalar = jsonScalar(value)) object.insert(fromUtf8(key), *scalar);
    }
    return CallRecord::fromJson(object);
}

}  // namespace zov
