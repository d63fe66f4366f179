// A peer phone in a process that runs Qt 6 QML, as the app tests' processes
// do. liblinphone loads every media plug-in of the folder it is pointed at
// when a core starts; the system's folder holds a video plug-in built on
// Qt 5 Quick, which aborts such a process. The phone must take the program's
// own folder, whatever the engine did or did not do before.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <fstream>
#include <memory>
#include <string>

#include "peer_phone.h"

namespace {

bool Loaded(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(library) != std::string::npos) return true;
    }
    return false;
}

TEST(PeerPhoneTest, StartsBesideQtQuickWithoutTheSystemsMediaPlugins) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem {}", QUrl());
    const std::unique_ptr<QObject> item(component.create());
    ASSERT_NE(item, nullptr) << component.errorString().toStdString();

    zovpeer::PeerPhone phone({"1002", "senha1002"}, {});
    std::string error;
    ASSERT_TRUE(phone.Start(&error)) << error;
    EXPECT_FALSE(Loaded("libmsqogl")) << "the system's Qt 5 video plug-in was loaded";
    phone.Stop();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
