// Closing the window ends the program, and with it every call. While a call
// exists (ringing either way, connected, held, in a transfer) the user is
// asked first, whichever way the close came (the title bar, Alt+F4, the
// tray's "Sair"); with no call, or only one that has failed, the window
// closes at once. Both hosts ask this before they let a close through.
#pragma once

#include "channel_contract.h"

namespace host {

bool CloseNeedsConfirmation(CallState callState, TransferPhase transferPhase);
// For the engine's call as it stands now.
bool CloseNeedsConfirmation();

}  // namespace host
