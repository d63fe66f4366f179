#include "contact_book.h"

#include "store_paths.h"
#include "store_pool.h"
#include "store_task.h"
#include "store_texts.h"

#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zov {

ContactBook::ContactBook(const QString& extension)
    : file_(joinPath(defaultDirectory(), encodedFileStem(extension) + QStringLiteral(".json"))) {}

QString ContactBook::defaultDirectory() { return storeFolder(QStringLiteral("contacts")); }

QFuture<ContactsResult> ContactBook::load() const {
    return QtConcurrent::run(storeThreadPool(), [file = file_] {
        return runContained<QList<Contact>>([&file] { return readContacts(file); });
    });
}

QFuture<ContactsResult> ContactBook::save(const std::optional<QString>& id, const QString& name,
                                          const QString& number) const {
    Contact contact{id.value_or(QString()), name.trimmed(), number.trimmed()};
    if (contact.name.isEmpty() || !isDialableNumber(contact.number)) {
        return QtFuture::makeReadyFuture(ContactsResult(StoreError{kInvalidContactText}));
    }
    if (!id) {
        return update([contact](QList<Contact>& contacts) -> std::optional<StoreError> {
            Contact added = contact;
            added.id = newContactId();
            contacts.append(std::move(added));
            return std::nullopt;
        });
    }
    return update([contact](QList<Contact>& contacts) -> std::optional<StoreError> {
        const auto found =
            std::find_if(contacts.begin(), contacts.end(),
                         [&contact](const Contact& c) { return c.id == contact.id; });
        if (found == contacts.end()) return StoreError{kContactNotFoundText};
        *found = contact;
        return std::nullopt;
    });
}

QFuture<ContactsResult> ContactBook::remove(const QString& id) const {
    return update([id](QList<Contact>& contacts) -> std::optional<StoreError> {
        contacts.removeIf([&id](const Contact& c) { return c.id == id; });
        return std::nullopt;
    });
}

QFuture<ContactsResult> ContactBook::update(ContactChange change) const {
    storeWriteQueued();
    return QtConcurrent::run(storeThreadPool(), [file = file_, change = std::move(change)] {
        const auto ended = qScopeGuard(storeWriteEnded);
        return runContained<QList<Contact>>([&] { return updateContacts(file, change); });
    });
}

}  // namespace zov
