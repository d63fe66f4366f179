#include "contact.h"

#include "json_text.h"
#include "sip_channel_contract.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace zov {

std::optional<Contact> Contact::fromJson(const QJsonObject& object) {
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue number = object.value(QLatin1String("number"));
    if (!id.isString() || !name.isString() || !number.isString()) return std::nullopt;
    return Contact{id.toString(), name.toString(), number.toString()};
}

QByteArray Contact::toJson() const {
    QByteArray out;
    out += "{\"id\":";
    appendJsonString(out, id);
    out += ",\"name\":";
    appendJsonString(out, name);
    out += ",\"number\":";
    appendJsonString(out, number);
    out += '}';
    return out;
}

bool isDialableNumber(QStringView number) {
    return !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) {
        return sip_channel::IsDialableCharacter(c.unicode());
    });
}

QString newContactId() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

}  // namespace zov
