#include "contacts_controller.h"

#include <optional>

#include "screen_texts.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {

ContactsController::ContactsController(QObject* parent) : QObject(parent) {}

void ContactsController::setContactBook(ContactBookHandle* contactBook) {
    if (contactBook == contactBook_) return;
    contactBook_ = contactBook;
    emit contactBookChanged();
    if (contactBook == nullptr || loadStarted_) return;
    loadStarted_ = true;
    whenFinished(this, contactBook->book().load(),
                 [this](const std::optional<ContactsResult>& result) {
                     // A change that finished first already holds a newer list.
                     if (state_ != Loading) return;
                     if (result && result->ok()) {
                         show(result->value());
                     } else {
                         state_ = Failed;
                         emit contactsChanged();
                     }
                 });
}

ContactsController::State ContactsController::state() const {
    return state_ == Listed && contacts_.shown().isEmpty() ? NoMatch : state_;
}

void ContactsController::setSearchText(const QString& text) {
    if (text == contacts_.searchText()) return;
    contacts_.search(text);
    emit contactsChanged();
}

void ContactsController::save(const QString& id, const QString& name, const QString& number) {
    const std::optional<QString> existing =
        id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    change([=](const ContactBook& book) { return book.save(existing, name, number); });
}

void ContactsController::remove(const QString& id) {
    change([=](const ContactBook& book) { return book.remove(id); });
}

bool ContactsController::change(const Operation& operation) {
    if (busy_ || contactBook_ == nullptr) return false;
    setBusy(true);
    whenFinished(this, operation(contactBook_->book()),
                 [this](const std::optional<ContactsResult>& result) {
                     if (result && result->ok()) {
                         show(result->value());
                     } else {
                         // The list on screen stays: it is still what the
                         // user last saw succeed.
                         showTransientMessage(texts::kContactsNotUpdated);
                     }
                     setBusy(false);
                 });
    return true;
}

void ContactsController::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged();
}

void ContactsController::show(const QList<Contact>& contacts) {
    // The rest of the home screen names numbers from the newest list.
    if (contactBook_) contactBook_->publish(contacts);
    contacts_.clear();
    for (const Contact& contact : contacts) {
        contacts_.append(QVariantMap{{QStringLiteral("id"), contact.id},
                                     {QStringLiteral("name"), contact.name},
                                     {QStringLiteral("number"), contact.number}},
                         contact.name, contact.number);
    }
    // A change keeps the search the user typed.
    contacts_.search(contacts_.searchText());
    state_ = contacts_.isEmpty() ? Empty : Listed;
    emit contactsChanged();
}

}  // namespace zov
