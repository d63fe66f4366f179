#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

namespace zov {

// The input filter of every number field: what a field keeps of an edit.
class DialableFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // {"text", "cursor"}: `text` without the characters other than 0-9, '*',
    // '#' and '+', and the cursor moved back by those dropped before it.
    Q_INVOKABLE QVariantMap filter(const QString& text, int cursor) const;
};

}  // namespace zov
