#include <gtest/gtest.h>
#include <QGuiApplication>

#include "qt_events.h"

// Qt Quick needs a QGuiApplication on the main thread for the whole run. The
// offscreen platform is the default so the tests also run by hand without a
// display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const zov::test::QtEventsBetweenPolls qtEvents;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
