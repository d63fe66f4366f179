// Lets tests replace the engine's monotonic clock, so the transfer time-outs
// (10 s and 45 s) can be reached without waiting for them.
#pragma once

#include <cstdint>

using EngineClock = int64_t (*)();

// nullptr restores the system's monotonic clock.
void set_engine_clock_for_testing(EngineClock clock);
