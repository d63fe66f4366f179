#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace zov {

// The program's name as the desktop and its users know it (the build setting
// ZOV_PRODUCT_NAME), for the screens that show it: the window's title, the
// logo's accessible name and the version line.
class Product : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    QString name() const;
};

}  // namespace zov
