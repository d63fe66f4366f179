// The one way a test waits: poll a condition until it holds or a deadline
// passes. Between two polls the wait runs every step registered while it
// lasts (a Qt event loop's pending events, liblinphone cores, a Win32 message
// pump), so that whatever the condition depends on keeps moving, and then
// sleeps briefly. Free of Qt and Win32: each kind of test registers the step
// it needs.
#pragma once

#include <chrono>
#include <functional>

namespace zov::test {

inline constexpr std::chrono::seconds kWaitDeadline{10};

// Whether `condition` held before `deadline` passed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = kWaitDeadline);

// Keeps the registered steps running for `duration` without waiting on
// anything: only where time must pass, as for showing that nothing happens.
void KeepPollingFor(std::chrono::milliseconds duration);

// Registers `step` to run between the polls of every wait in this thread,
// for as long as the object lives; steps run in the order registered.
class PollStep {
public:
    explicit PollStep(std::function<void()> step);
    ~PollStep();
    PollStep(const PollStep&) = delete;
    PollStep& operator=(const PollStep&) = delete;

private:
    std::function<void()> step_;
};

}  // namespace zov::test
