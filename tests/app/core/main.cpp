#include "store_child.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "qt_events.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const zov::test::QtEventsBetweenPolls qtEvents;
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--store-child")) {
        return zov::test::runStoreChild(arguments.mid(2));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
