// The host's heartbeat: every 20 ms the engine iterates and the pump reports
// what changed to the UI as events on the channel.
//
// The pump compares the engine's codes, not the wire names: a change from
// code 7 to 8 (both "connected") or of the transfer phase alone is still a
// change the UI is told about, and nothing at all is built or sent on a tick
// where no code moved, which keeps the idle tick to one liblinphone iteration
// and four reads. The remembered values start at (-1, -1, 0): the engine never
// reports registration -1, so the first tick always says where registration
// stands, while "no call, no transfer" equals the initial pair and sends
// nothing until a call exists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "encodable_value.h"

namespace host {

struct PumpState {
    int32_t lastRegistrationState = -1;
    int32_t lastCallState = -1;
    int32_t lastTransferPhase = 0;
};

using EventSink = std::function<void(const char* event, uiengine::EncodableValue argument)>;
// Run on a tick where the call turned into a ringing incoming call, before
// its event is sent, with the caller's user part.
using IncomingCallAlert = std::function<void(const std::string& peer)>;

// One tick: iterate the engine, then report registration, call state,
// a call failure and finished calls, in this order.
void PumpEvents(PumpState& state, const EventSink& send, const IncomingCallAlert& alert);

}  // namespace host
