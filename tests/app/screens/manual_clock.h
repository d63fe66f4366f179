/*
 * Keeps time as a counter that stands still until advance() moves it, which then rings the alarms
 * set through after() before it returns.
 */
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

#include "screen_clock.h"

namespace zov::test {

// A clock the test moves by hand; alarms whose context is gone never ring.
class ManualClock final : public ScreenClock {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> alarm) override {
        alarms_.push_back({now_ + delay, context, std::move(alarm)});
    }

    std::chrono::milliseconds now() const override { return now_; }

    void advance(std::chrono::milliseconds by) {
        now_ += by;
        // Due alarms leave the list before the first one rings, because a callback may call
        // after() and grow alarms_. They ring in the order they were set, not by due time.
        std::vector<Alarm> due;
        std::erase_if(alarms_, [&](Alarm& alarm) {
            if (alarm.due > now_) return false;
            due.push_back(std::move(alarm));
            return true;
        });
        for (Alarm& alarm : due) {
            if (alarm.context) alarm.ring();
        }
    }

private:
    struct Alarm {
        std::chrono::milliseconds due;
        QPointer<QObject> context;
        std::function<void()> ring;
    };

    std::chrono::milliseconds now_{0};
    std::vector<Alarm> alarms_;
};

}  // namespace zov::test
