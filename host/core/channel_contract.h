// The host's side of the channel's contract (sip_channel_contract.h): the
// engine's codes turned into the wire's state names, and the version text.
// The contract's namespaces and the engine's code types are named here as
// the host's code spells them.
#pragma once

#include <string>

#include "click_to_call.h"
#include "encodable_value.h"
#include "sip_channel_contract.h"

namespace host {

namespace method = zov::sip_channel::method;
namespace event = zov::sip_channel::event;
namespace key = zov::sip_channel::key;
namespace error = zov::sip_channel::error;

using zov::sip_engine::CallState;
using zov::sip_engine::RegistrationState;
using zov::sip_engine::TransferPhase;

// "0.2.7+9 (build 9)", as the settings tab shows it.
std::string VersionText();

// Wire name of an engine registration code; every code has one.
const char* RegistrationStateName(RegistrationState code);

// Wire name of the current call: the transfer phase decides first, then the
// engine's call-state code. Every pair has one.
const char* CallStateName(CallState call_state, TransferPhase transfer_phase);

// The "dialRequest" event's argument for a clicked address.
uiengine::EncodableMap DialRequestEvent(const DialRequest& request);

}  // namespace host
