// liblinphone's iteration polls its sockets and builds and drops a timer on
// every call, whether or not anything happened; on an idle program that is
// most of what the host's 20 ms tick costs. With nothing under way no SIP
// timer or media needs the tick's precision, so an idle engine lets
// liblinphone iterate on every tenth tick only (200 ms): an incoming INVITE
// then waits at most that long, well inside the 500 ms after which a proxy
// retransmits it, and everything keeps its own timers. As soon as a call,
// a transfer, a registration or a queued digit exists, every tick iterates.
#include "idle_iteration.h"

namespace {

constexpr int kIdleIterationTicks = 10;

bool g_idle = false;
int g_skipped = 0;
uint64_t g_iterations = 0;
// True from a tick that left liblinphone alone until the next iteration or
// wake: only then may a kept reading stand for liblinphone's own.
bool g_left_alone = false;
// Moves on every iteration, wake and reset and never goes back, so a reading
// kept before any of them (even in an earlier engine) never counts as fresh.
uint64_t g_epoch = 1;

}  // namespace

bool may_skip_iteration() {
    if (!g_idle || g_skipped + 1 >= kIdleIterationTicks) return false;
    ++g_skipped;
    g_left_alone = true;
    return true;
}

void note_iteration(bool nothing_under_way) {
    ++g_iterations;
    ++g_epoch;
    g_idle = nothing_under_way;
    g_skipped = 0;
    g_left_alone = false;
}

void wake_iteration() {
    g_idle = false;
    g_left_alone = false;
    ++g_epoch;
}

void reset_idle_iteration() {
    g_idle = false;
    g_skipped = 0;
    g_iterations = 0;
    g_left_alone = false;
    ++g_epoch;
}

uint64_t liblinphone_iterations() { return g_iterations; }

bool IdleReading::serves_kept_readings() { return g_left_alone; }

uint64_t IdleReading::reading_epoch() { return g_epoch; }
