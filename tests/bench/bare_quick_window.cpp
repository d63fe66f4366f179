// The yardstick of the host's start and idle figures: the smallest Qt Quick
// program a user could compare the softphone with, one Material window with a
// label, started and measured by scripts/measure-host.sh next to the host.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls.Material
ApplicationWindow {
    title: "Bare Qt Quick window"
    width: 315
    height: 465
    visible: true
    Label { anchors.centerIn: parent; text: "Olá" }
}
)");
    if (engine.rootObjects().isEmpty()) return 1;
    return QGuiApplication::exec();
}
