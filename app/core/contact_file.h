#pragma once

#include "contact.h"
#include "store_result.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zov {

// The contact file's own work, run by ContactBook on a store worker thread.
// Blocking; never call it on the UI thread.

// The contacts in file order; an empty list when there is no file. Any
// malformed content fails the whole read.
StoreResult<QList<Contact>> readContacts(const QString& file);

// The contacts of a contact file's bytes; `file` names it in the failure.
StoreResult<QList<Contact>> parseContacts(const QByteArray& text, const QString& file);

// Edits the list in place, or refuses with the error to pass on.
using ContactChange = std::function<std::optional<StoreError>(QList<Contact>&)>;

// The one read-modify-write: under the lock of the lock file, reads the list,
// applies the change, sorts by name and replaces the file by a rename. The
// contact file stays as it was on any failure. Yields the list as written.
StoreResult<QList<Contact>> updateContacts(const QString& file, const ContactChange& change);

// By Unicode lower case, compared code unit by code unit.
void sortByName(QList<Contact>& contacts);

}  // namespace zov
