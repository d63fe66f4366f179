// The yardstick of the host's start and idle figures: the smallest Qt Quick
// program a user could compare the softphone with, one Material window with a
// label, started and measured by scripts/measure-host.sh next to the host.
// With "--tick-ms N" it also wakes every N ms and does nothing: the idle cost
// of any program that must poll something on a timer, as the host's event
// pump polls the SIP engine every 20 ms.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QTimer tick;
    const QStringList arguments = QGuiApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--tick-ms"));
        at >= 0 && at + 1 < arguments.size()) {
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(arguments.at(at + 1).toInt());
    }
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
