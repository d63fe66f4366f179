#include "close_confirmation.h"

#include <string_view>

#include "zov_sip.h"

namespace host {

bool CloseNeedsConfirmation(CallState callState, TransferPhase transferPhase) {
    // Read as the UI shows the call: what shows as a call panel is a call
    // the close would end.
    namespace name = zov::sip_channel::call_state_name;
    const std::string_view shown = CallStateName(callState, transferPhase);
    return shown != name::kIdle && shown != name::kFailed;
}

bool CloseNeedsConfirmation() {
    return CloseNeedsConfirmation(static_cast<CallState>(zov_sip_call_state()),
                                  static_cast<TransferPhase>(zov_sip_transfer_phase()));
}

}  // namespace host
