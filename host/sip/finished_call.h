// The record of one released call, handed from the engine to the event pump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FinishedCall {
    std::string peer;  // user part of the remote address; empty when absent
    bool incoming = false;
    bool answered = false;
    int64_t startedAt = 0;  // seconds since the Unix epoch
    int32_t duration = 0;   // whole seconds
};

// Hands over every record queued since the last take, oldest first, and
// leaves the engine's queue empty. Not part of the exported interface.
std::vector<FinishedCall> take_finished_calls();

// True while the engine is started. With it stopped nothing changes on its
// own: only a channel call can start it or ask for a report again, which lets
// the host rest its timer meanwhile. Not part of the exported interface.
bool engine_running();
