#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "contact_book.h"

namespace zov {

// The home screen's contact book, handed to the contacts tab through QML.
class ContactBookHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screen")

public:
    ContactBookHandle(const QString& extension, QObject* parent)
        : QObject(parent), book_(extension) {}

    const ContactBook& book() const { return book_; }

private:
    ContactBook book_;
};

}  // namespace zov
