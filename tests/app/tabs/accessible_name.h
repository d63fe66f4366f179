#pragma once

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QString>

namespace zov::test {

// The name a screen reader gives the item, read as its file's QML does.
inline QString accessibleName(QQuickItem* item) {
    return QQmlProperty(item, QStringLiteral("Accessible.name"), qmlContext(item))
        .read()
        .toString();
}

}  // namespace zov::test
