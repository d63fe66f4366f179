// Tells the user of an incoming call outside the UI: a balloon on the tray
// icon while the window is in the tray, a flashing taskbar button while it
// is elsewhere behind other windows.
#pragma once

#include <windows.h>

#include <string>

namespace host {

enum class CallAlert { Balloon, Flash, None };

// Returns which alert it gave; a balloon or flash the shell does not show is
// not noticed. `name` is the caller's contact name, empty when none.
CallAlert ShowIncomingCallAlert(HWND window, bool inTray, const std::string& peer,
                                const std::string& name);

}  // namespace host
