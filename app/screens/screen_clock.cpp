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
    std::chrono::milliseconds now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

TimerClock timerClock;
ScreenClock* installed = nullptr;

}  // namespace

ScreenClock& ScreenClock::current() { return installed != nullptr ? *installed : timerClock; }

void ScreenClock::install(ScreenClock* clock) { installed = clock; }

}  // namespace zov
