#include "contact_file.h"

#include "store_files.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace zov {

namespace {

StoreError malformed(const QString& file, const QString& why) {
    return StoreError{QStringLiteral("%1: %2").arg(file, why)};
}

QByteArray contactsJson(const QList<Contact>& contacts) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        if (i > 0) out += ',';
        out += contacts[i].toJson();
    }
    out += ']';
    return out;
}

}  // namespace

StoreResult<QList<Contact>> readContacts(const QString& file) {
    auto read = readWholeFile(file);
    if (!read.ok()) return read.error();
    if (!read.value().has_value()) return QList<Contact>();
    return parseContacts(*read.value(), file);
}

StoreResult<QList<Contact>> parseContacts(const QByteArray& text, const QString& file) {
    QList<Contact> contacts;
    if (!text.isValidUtf8()) return malformed(file, QStringLiteral("not valid UTF-8"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) return malformed(file, error.errorString());
    if (!document.isArray()) return malformed(file, QStringLiteral("not a JSON array"));
    for (const auto& element : document.array()) {
        std::optional<Contact> contact = Contact::fromJson(element.toObject());
        if (!element.isObject() || !contact) {
            return malformed(file, QStringLiteral("an element is not a contact"));
        }
        contacts.append(std::move(*contact));
    }
    return contacts;
}

StoreResult<QList<Contact>> updateContacts(const QString& file, const ContactChange& change) {
    if (auto folder = createFolder(QFileInfo(file).path()); !folder.ok()) return folder.error();
    // Changes lock a file of their own because the contact file itself is
    // replaced by each change, and a lock on a replaced file guards nothing.
    auto opened = openForWriting(file + QStringLiteral(".lock"), OpenMode::Append);
    if (!opened.ok()) return opened.error();
    const FileHandle lock = std::move(opened.value());
    if (auto locked = lock.lockWholeFile(); !locked.ok()) return locked.error();

    auto read = readContacts(file);
    if (!read.ok()) return read;
    QList<Contact> contacts = std::move(read.value());
    if (auto refused = change(contacts)) return *refused;
    sortByName(contacts);
    if (auto replaced = replaceFileContents(file, contactsJson(contacts)); !replaced.ok())
        return replaced.error();
    return contacts;
}

void sortByName(QList<Contact>& contacts) {
    struct Keyed {
        QString key;
        Contact contact;
    };
    QList<Keyed> keyed;
    keyed.reserve(contacts.size());
    for (Contact& contact : contacts) {
        QString key = contact.name.toLower();
        keyed.append({std::move(key), std::move(contact)});
    }
    // QString's own ordering is not documented as code-unit order, so the
    // comparison is spelled out on the UTF-16 units.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::lexicographical_compare(a.key.utf16(), a.key.utf16() + a.key.size(),
                                            b.key.utf16(), b.key.utf16() + b.key.size());
    });
    contacts.clear();
    for (Keyed& entry : keyed) contacts.append(std::move(entry.contact));
}

}  // namespace zov
