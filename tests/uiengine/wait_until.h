#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>

namespace uiengine::test {

// Runs the event loop until `condition` holds or the deadline passes.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    QDeadlineTimer timer(deadline);
    while (!condition()) {
        if (timer.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs every event already posted, and those they post in turn, so a test can
// check that something did NOT happen once nothing is left in flight.
inline void DrainPostedEvents() {
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
    }
}

}  // namespace uiengine::test
