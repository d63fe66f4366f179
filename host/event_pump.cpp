#include "event_pump.h"

#include "channel_contract.h"
#include "finished_call.h"
#include "zov_sip.h"

namespace host {

using uiengine::EncodableMap;

void PumpEvents(PumpState& state, const EventSink& send, const IncomingCallAlert& alert) {
    zov_sip_iterate();

    const int32_t registration = zov_sip_registration_state();
    if (registration != state.lastRegistrationState) {
        state.lastRegistrationState = registration;
        send(event::kRegistration, EncodableMap{{"state", RegistrationStateName(registration)}});
    }

    const int32_t call = zov_sip_call_state();
    const int32_t phase = zov_sip_transfer_phase();
    if (call != state.lastCallState || phase != state.lastTransferPhase) {
        state.lastCallState = call;
        state.lastTransferPhase = phase;
        std::string peer = zov_sip_call_peer();
        if (call == 1) alert(peer);
        send(event::kCallState,
             EncodableMap{{"state", CallStateName(call, phase)}, {"peer", std::move(peer)}});
    }

    const int32_t failure = zov_sip_take_call_error();
    if (failure >= 0) send(event::kCallFailure, failure);

    for (FinishedCall& record : take_finished_calls()) {
        send(event::kCallRecord, EncodableMap{
                                     {"peer", std::move(record.peer)},
                                     {"incoming", record.incoming},
                                     {"answered", record.answered},
                                     {"startedAt", record.startedAt},
                                     {"duration", record.duration},
                                 });
    }
}

}  // namespace host
