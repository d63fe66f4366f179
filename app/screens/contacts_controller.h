#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <functional>

#include "contact_book.h"
#include "contact_book_handle.h"
#include "search_filter.h"

namespace zov {

// The contacts tab: the list from the contact book and the one change
// (add, edit or delete) that may run at a time. The dialogs are the QML's;
// they call save or remove once the user has confirmed.
class ContactsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zov::ContactBookHandle* contactBook READ contactBook WRITE setContactBook NOTIFY
                   contactBookChanged)
    Q_PROPERTY(State state READ state NOTIFY contactsChanged)
    // What the search field holds; empty shows every contact.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY contactsChanged)
    // One map per contact the search keeps, in the book's order: "id",
    // "name", "number".
    Q_PROPERTY(QVariantList contacts READ contacts NOTIFY contactsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // NoMatch: the book has contacts, the search keeps none of them.
    enum State { Loading, Failed, Empty, Listed, NoMatch };
    Q_ENUM(State)

    using Operation = std::function<QFuture<ContactsResult>(const ContactBook&)>;

    explicit ContactsController(QObject* parent = nullptr);

    ContactBookHandle* contactBook() const { return contactBook_; }
    // The first book given starts the load of the list.
    void setContactBook(ContactBookHandle* contactBook);
    State state() const;
    QString searchText() const { return contacts_.searchText(); }
    void setSearchText(const QString& text);
    QVariantList contacts() const { return contacts_.shown(); }
    bool busy() const { return busy_; }

    // Adds a contact when `id` is empty, otherwise replaces the one with it.
    Q_INVOKABLE void save(const QString& id, const QString& name, const QString& number);
    Q_INVOKABLE void remove(const QString& id);
    // Runs `operation` on the book unless a change is already running, and
    // shows the list it returns. False when it was refused.
    bool change(const Operation& operation);

signals:
    void contactBookChanged();
    void contactsChanged();
    void busyChanged();

private:
    void setBusy(bool busy);
    void show(const QList<Contact>& contacts);

    QPointer<ContactBookHandle> contactBook_;
    bool loadStarted_ = false;
    State state_ = Loading;
    SearchableRows contacts_;
    bool busy_ = false;
};

}  // namespace zov
