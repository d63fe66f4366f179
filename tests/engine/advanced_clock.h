// A clock the transfer tests move forward by hand on top of the real one, so
// the engine's 10 s and 45 s time-outs come without waiting for them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace zov::test {

inline std::atomic<int64_t> g_clock_offset{0};

inline int64_t AdvancedClock() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           g_clock_offset.load();
}

}  // namespace zov::test
