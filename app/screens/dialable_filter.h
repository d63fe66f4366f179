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
    // {"text", "cursor"}: `text` with only its dialable characters (the
    // contract's kDialableCharacters), and the cursor moved back by those
    // dropped before it.
    Q_INVOKABLE QVariantMap filter(const QString& text, int cursor) const;
};

}  // namespace zov
