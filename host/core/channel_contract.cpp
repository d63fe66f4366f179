/*
 * Translates the engine's registration, call and transfer codes into the contract's state names,
 * and packs a clicked number into an event's argument. Both name functions cover every value: one
 * without a case of its own takes the default branch, so the caller gets a name whatever the
 * engine reports.
 */
#include "channel_contract.h"

#include "build_settings.h"

namespace host {

namespace registration_name = zov::sip_channel::registration_name;
namespace call_state_name = zov::sip_channel::call_state_name;

std::string VersionText() {
    return std::string(zov::kAppVersion) + " (build " + std::to_string(zov::kBuildNumber) + ")";
}

const char* RegistrationStateName(RegistrationState code) {
    switch (code) {
        case RegistrationState::Progress:
            return registration_name::kConnecting;
        case RegistrationState::Ok:
            return registration_name::kOnline;
        case RegistrationState::Failed:
            return registration_name::kFailed;
        default:
            return registration_name::kOffline;
    }
}

const char* CallStateName(CallState call_state, TransferPhase transfer_phase) {
    switch (transfer_phase) {
        case TransferPhase::Pausing:
        case TransferPhase::Consulting:
            return call_state_name::kConsulting;
        case TransferPhase::ConsultReady:
            return call_state_name::kConsultReady;
        case TransferPhase::Transferring:
        case TransferPhase::Blind:
            return call_state_name::kTransferring;
        case TransferPhase::Finishing:
            return call_state_name::kHolding;
        default:
            break;
    }
    // Reached only when the phase has no name of its own: ConsultReady with StreamsRunning has
    // already returned kConsultReady above.
    switch (call_state) {
        case CallState::None:
            return call_state_name::kIdle;
        case CallState::IncomingReceived:
            return call_state_name::kIncoming;
        case CallState::Connected:
        case CallState::StreamsRunning:
            return call_state_name::kConnected;
        // Pausing and Resuming share one name, so the wire tells a change under way from the
        // settled Paused.
        case CallState::Pausing:
        case CallState::Resuming:
            return call_state_name::kHolding;
        case CallState::Paused:
            return call_state_name::kHeld;
        case CallState::Error:
            return call_state_name::kFailed;
        case CallState::End:
        case CallState::Released:
            return call_state_name::kIdle;
        case CallState::PausedByRemote:
            return call_state_name::kRemoteHold;
        default:
            return call_state_name::kProgress;
    }
}

// The number keeps its separators as written: "tel:10-02" sends "10-02" with confirm false, while
// a number holding * or # sends confirm true.
uiengine::EncodableMap DialRequestEvent(const DialRequest& request) {
    return {{key::kNumber, request.number}, {key::kConfirm, request.confirm}};
}

}  // namespace host
