/*
 * Runs the linked gtest suite with a QCoreApplication alive throughout, returning gtest's result.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "qt_events.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const zov::test::QtEventsBetweenPolls qtEvents;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
