#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>

#include <chrono>
#include <optional>

namespace zov::test {

// Runs the event loop until `condition` holds or the deadline passes.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    QDeadlineTimer timer(deadline);
    while (!condition()) {
        if (timer.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The future's result once it finishes; nothing when the deadline passes.
template <typename T>
std::optional<T> await(QFuture<T> future) {
    if (!waitUntil([&] { return future.isFinished(); })) return std::nullopt;
    return future.result();
}

// Runs every event already posted, and those they post in turn, so a test
// can check that something did not happen once nothing is left in flight.
inline void drainPostedEvents() {
    for (int round = 0; round < 10; ++round) QCoreApplication::sendPostedEvents();
}

}  // namespace zov::test
