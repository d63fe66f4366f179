#include "wait_until.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace zov::test {
namespace {

constexpr std::chrono::milliseconds kPollInterval{5};

std::vector<const std::function<void()>*>& Steps() {
    thread_local std::vector<const std::function<void()>*> steps;
    return steps;
}

void RunSteps() {
    // A step may register or drop another (a peer made inside an event
    // handler): the steps of this round are the ones registered before it.
    const std::vector<const std::function<void()>*> round = Steps();
    for (const std::function<void()>* step : round) {
        const auto& live = Steps();
        if (std::find(live.begin(), live.end(), step) != live.end()) (*step)();
    }
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        RunSteps();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void KeepPollingFor(std::chrono::milliseconds duration) {
    WaitUntil([] { return false; }, duration);
}

PollStep::PollStep(std::function<void()> step) : step_(std::move(step)) {
    Steps().push_back(&step_);
}

PollStep::~PollStep() {
    auto& steps = Steps();
    steps.erase(std::remove(steps.begin(), steps.end(), &step_), steps.end());
}

}  // namespace zov::test
