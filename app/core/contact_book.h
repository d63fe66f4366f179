#pragma once

#include "contact.h"
#include "contact_file.h"
#include "store_result.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace zov {

using ContactsResult = StoreResult<QList<Contact>>;

// The personal contacts of one extension, in one JSON array file that each
// change replaces whole by a rename, so a load sees the old list or the new
// one, never a mix. Changes are serialised by a lock on "<file>.lock" alone,
// between threads and processes alike. Answers as store_result.h describes.
// Call from the UI thread only.
class ContactBook {
public:
    // Computes the path; touches no file.
    explicit ContactBook(const QString& extension);

    // <local data folder>/ZOV Zivez/contacts
    static QString defaultDirectory();

    const QString& file() const { return file_; }

    // The contacts in file order; fails on any malformed file.
    QFuture<ContactsResult> load() const;

    // Adds a contact when no id is given, otherwise replaces the one with that
    // id. Name and number are trimmed first; an empty name or a number that is
    // not dialable fails with kInvalidContactText without touching any file,
    // an unknown id with kContactNotFoundText. Yields the sorted list.
    QFuture<ContactsResult> save(const std::optional<QString>& id, const QString& name,
                                 const QString& number) const;

    // Deletes every contact with this id, rewriting the file even when there
    // is none. Yields the sorted list.
    QFuture<ContactsResult> remove(const QString& id) const;

private:
    QFuture<ContactsResult> update(ContactChange change) const;

    QString file_;
};

}  // namespace zov
