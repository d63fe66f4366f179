#include "screen_clock.h"

#include <QTimer>

namespace zov {
namespace {

class TimerClock final : public ScreenClock {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> alarm) override {
        QTimer::singleShot(delay, context, std::move(alarm));
    }
};

TimerClock timerClock;
ScreenClock* installed = nullptr;

}  // namespace

ScreenClock& ScreenClock::current() { return installed != nullptr ? *installed : timerClock; }

void ScreenClock::install(ScreenClock* clock) { installed = clock; }

}  // namespace zov
