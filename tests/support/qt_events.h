// The wait in a Qt test: the step that delivers this thread's Qt events
// between polls, and a drain for the checks that something did not happen.
#pragma once

#include <QCoreApplication>

#include "wait_until.h"

namespace zov::test {

// While it lives, every wait delivers queued signals, timers, replies and
// socket notifications; a Qt test program keeps one for its whole run.
class QtEventsBetweenPolls {
public:
    QtEventsBetweenPolls() = default;

private:
    PollStep step_{[] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }};
};

// Runs every event already posted, and those they post in turn, so a test
// can check that something did not happen once nothing is left in flight.
inline void DrainPostedEvents() {
    for (int round = 0; round < 10; ++round) QCoreApplication::sendPostedEvents();
}

}  // namespace zov::test
