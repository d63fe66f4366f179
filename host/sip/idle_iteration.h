// How often the engine lets liblinphone iterate while nothing is under way.
// Internal to host/sip.
#pragma once

#include <cstdint>

// True when this tick may leave liblinphone alone: the last iteration found
// no call, no transfer, no registration in progress and no digit waiting,
// no operation has started one since, and this is not a tick on which an
// idle engine still iterates.
bool may_skip_iteration();
// After each real iteration: whether the next ticks may be skipped.
void note_iteration(bool nothing_under_way);
// An operation that starts something (a call, a registration, a
// consultation): liblinphone iterates at the next tick again.
void wake_iteration();
// Forgets everything, at start and stop.
void reset_idle_iteration();
// How many times liblinphone iterated since the engine started.
uint64_t liblinphone_iterations();
