#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace zov {

struct Contact {
    QString id;
    QString name;
    QString number;

    // Nothing unless "id", "name" and "number" are strings; other members
    // are ignored. Makes no other check on the texts.
    static std::optional<Contact> fromJson(const QJsonObject& object);

    // The compact JSON object, members in the order "id", "name", "number".
    QByteArray toJson() const;

    friend bool operator==(const Contact&, const Contact&) = default;
};

// One or more of the digits 0 to 9, "*", "#" and "+", and nothing else.
bool isDialableNumber(QStringView number);

// 16 bytes from the system's secure random source in base64url with its
// padding: 24 characters, the last two "=".
QString newContactId();

}  // namespace zov
