#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

#include "contact.h"

namespace zov {

// The names of an extension's contacts by number, for the screens that show
// a number with its contact's name and for the host's incoming-call alert.
// Numbers match by their dialable characters (contact_number_key.h); where
// several contacts hold one number, the first in the book's order names it.
class ContactNames {
public:
    ContactNames() = default;
    explicit ContactNames(const QList<Contact>& contacts);

    // The contact's name for `number`, or the empty text.
    QString nameFor(const QString& number) const;

    // The pairs (number, name) the host takes: at most kMaxContactNames, in
    // the book's order, numbers in their matching form, names on one line
    // and cut with "…" to kMaxContactNameBytes of UTF-8.
    std::vector<std::pair<QString, QString>> forHost() const;

    friend bool operator==(const ContactNames& left, const ContactNames& right) {
        return left.entries_ == right.entries_;
    }

private:
    // (number's matching form, name), in the book's order.
    std::vector<std::pair<QString, QString>> entries_;
    QHash<QString, QString> byNumber_;
};

// The number's dialable characters, or the empty text when it is no number.
QString contactNumberKey(const QString& number);

}  // namespace zov
