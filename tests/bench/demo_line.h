// What the engine's benchmarks share: the provider, the demo peer answering
// as 1002, the engine registered as 1001, and the host's 20 ms pump.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>

#include "zov_sip.h"

namespace zovbench {

// Iterates the engine every 20 ms, as the host's pump does, until `done`
// holds or `deadline` passes.
template <typename Done>
bool Pump(Done done, std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        zov_sip_iterate();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Starts Kamailio on the provider's port, the demo peer (which answers at once and
// hangs up after `peerHangupSeconds`) and the engine, and registers both.
// Stops them all when it goes. Check `error()` before use.
class DemoLine {
public:
    explicit DemoLine(int peerHangupSeconds);
    ~DemoLine();
    DemoLine(const DemoLine&) = delete;
    DemoLine& operator=(const DemoLine&) = delete;

    const std::string& error() const { return error_; }

private:
    std::string error_;
    std::string scratch_;
    pid_t peer_ = -1;
    bool providerStarted_ = false;
};

}  // namespace zovbench
