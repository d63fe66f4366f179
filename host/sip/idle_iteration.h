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

// A reading of liblinphone's state (the registration's, the call's) that an
// idle tick serves from the last real look: with liblinphone left alone and
// no operation woken since, nothing can have changed it, and asking
// liblinphone again walks its account and call objects fifty times a second
// for the same answer. Any real iteration, wake or reset makes the next read
// look again; so does every tick on which something is under way.
class IdleReading {
public:
    template <typename Read>
    int32_t Get(Read read) {
        if (!serves_kept_readings() || kept_at_ != reading_epoch()) {
            kept_ = read();
            kept_at_ = reading_epoch();
        }
        return kept_;
    }

private:
    static bool serves_kept_readings();
    static uint64_t reading_epoch();

    int32_t kept_ = 0;
    uint64_t kept_at_ = 0;
};
