#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace zov {

// Where the screens get their time limits from. The login's 35-second wait
// is too long for a test to sit through, so tests install a clock they move
// by hand.
class ScreenClock {
public:
    virtual ~ScreenClock() = default;

    // Runs `alarm` once after `delay`, unless `context` is destroyed first.
    virtual void after(std::chrono::milliseconds delay, QObject* context,
                       std::function<void()> alarm) = 0;
    // A monotonic reading, for spans that must not drift with the alarms.
    virtual std::chrono::milliseconds now() const = 0;

    // The clock in use: Qt's timers unless a test installed another.
    static ScreenClock& current();
    // Null restores Qt's timers. The caller keeps ownership.
    static void install(ScreenClock* clock);
};

}  // namespace zov
