#include "contact_book_handle.h"

#include "when_finished.h"

namespace zov {

ContactBookHandle::ContactBookHandle(const QString& extension, QObject* parent)
    : QObject(parent), book_(extension) {}

void ContactBookHandle::refresh() {
    whenFinished(this, book_.load(),
                 [this, before = published_](const std::optional<ContactsResult>& result) {
                     if (before == published_ && result && result->ok()) publish(result->value());
                 });
}

void ContactBookHandle::publish(const QList<Contact>& contacts) {
    ++published_;
    ContactNames names(contacts);
    if (names == names_) return;
    names_ = std::move(names);
    emit namesChanged();
}

}  // namespace zov
