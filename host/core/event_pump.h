// The host's heartbeat: every 20 ms the engine iterates and the pump reports
// what changed to the UI as events on the channel.
//
// The pump compares the engine's codes, not the wire names: a change from
// Connected to StreamsRunning (both "connected") or of the transfer phase
// alone is still a change the UI is told about, and nothing at all is built or
// sent on a tick where no code moved, which keeps the idle tick to one
// liblinphone iteration and a few reads. The remembered registration starts
// unreported, a value the engine never reports, so the first tick always says
// where registration stands, while the remembered call starts as "no call, no
// transfer", which sends nothing until a call exists.
#pragma once

#include <functional>
#include <string>

#include "channel_contract.h"
#include "encodable_value.h"
#include "finished_call.h"

namespace host {

// Not an engine code: the registration the pump remembers before its first
// report, and what forces the next report when set again.
inline constexpr RegistrationState kRegistrationUnreported = static_cast<RegistrationState>(-1);

struct PumpState {
    RegistrationState lastRegistrationState = kRegistrationUnreported;
    CallState lastCallState = CallState::None;
    TransferPhase lastTransferPhase = TransferPhase::Idle;
};

// The name of an event the host sends. Only a name of the contract's kEvents
// compiles, so every event sent is one the UI's tests know to check.
class ListedEvent {
public:
    // Implicit, so that a send reads send(event::kCallState, …).
    consteval ListedEvent(const char* name) : name_(name) {
        if (!zov::sip_channel::IsEvent(name)) throw "not in sip_channel::kEvents";
    }
    // The sinks hand the name on to the channel as it is.
    operator const char*() const { return name_; }

private:
    const char* name_;
};

using EventSink = std::function<void(ListedEvent event, uiengine::EncodableValue argument)>;
// Run on a tick where the call turned into a ringing incoming call, before
// its event is sent, with the caller's user part.
using IncomingCallAlert = std::function<void(const std::string& peer)>;

// Run for each finished call, before its "callRecord" is sent.
using FinishedCallSeen = std::function<void(const FinishedCall& call)>;

// One tick: iterate the engine, then report registration, call state,
// a call failure, DTMF digits that did not go out and finished calls, in
// this order.
void PumpEvents(PumpState& state, const EventSink& send, const IncomingCallAlert& alert,
                const FinishedCallSeen& finished = {});

}  // namespace host
