#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "contact_book.h"
#include "contact_names.h"

namespace zov {

// The home screen's contact book, handed to the contacts and history tabs
// through QML, with the names of its contacts as last read or saved.
class ContactBookHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screen")

public:
    ContactBookHandle(const QString& extension, QObject* parent);

    const ContactBook& book() const { return book_; }
    const ContactNames& names() const { return names_; }

    // Reads the book for its names. A list published before the read
    // finishes is newer, and wins.
    void refresh();
    // A list the book has just returned, from a load or a change.
    void publish(const QList<Contact>& contacts);

signals:
    void namesChanged();

private:
    ContactBook book_;
    ContactNames names_;
    quint64 published_ = 0;
};

}  // namespace zov
