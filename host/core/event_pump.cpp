/*
 * Iterates the engine once, then turns what it reports into channel events. Registration, call
 * state and transfer phase are compared with the values kept in PumpState, while call failures,
 * failed digits and finished calls are taken from the engine, with no remembered value here.
 */
#include "event_pump.h"

#include "channel_contract.h"
#include "zov_sip.h"

namespace host {

using uiengine::EncodableMap;

void PumpEvents(PumpState& state, const EventSink& send, const IncomingCallAlert& alert,
                const FinishedCallSeen& finished) {
    zov_sip_iterate();

    const auto registration = static_cast<RegistrationState>(zov_sip_registration_state());
    if (registration != state.lastRegistrationState) {
        // Stored before the send, so code the sink runs already finds the new state in PumpState.
        state.lastRegistrationState = registration;
        send(event::kRegistration,
             EncodableMap{{key::kState, RegistrationStateName(registration)}});
    }

    const auto call = static_cast<CallState>(zov_sip_call_state());
    const auto phase = static_cast<TransferPhase>(zov_sip_transfer_phase());
    if (call != state.lastCallState || phase != state.lastTransferPhase) {
        state.lastCallState = call;
        state.lastTransferPhase = phase;
        std::string peer = zov_sip_call_peer();
        // Must stay ahead of the send, which moves peer away. The alert runs only when this tick's
        // change leaves the call at IncomingReceived.
        if (call == CallState::IncomingReceived) alert(peer);
        send(event::kCallState, EncodableMap{{key::kState, CallStateName(call, phase)},
                                             {key::kPeer, std::move(peer)}});
    }

    const int32_t failure = zov_sip_take_call_error();
    // Values below this constant mean there is no failure to report.
    if (failure >= ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE) send(event::kCallFailure, failure);

    const char* failedDigits = zov_sip_take_failed_dtmf();
    if (*failedDigits != '\0') {
        send(event::kDtmfFailed, EncodableMap{{key::kDigits, std::string(failedDigits)}});
    }

    for (FinishedCall& record : take_finished_calls()) {
        // Called first because the send below moves the peer out of the record.
        if (finished) finished(record);
        send(event::kCallRecord, EncodableMap{
                                     {key::kPeer, std::move(record.peer)},
                                     {key::kIncoming, record.incoming},
                                     {key::kAnswered, record.answered},
                                     {key::kStartedAt, record.startedAt},
                                     {key::kDuration, record.duration},
                                 });
    }
}

}  // namespace host
