// Opens an address with the program the user has for it.
#pragma once

#include <windows.h>

#include <string>

namespace zov::platform {

// ShellExecuteW "open" with `owner` as the parent of any message the shell
// shows; true when the shell's result is above 32 (its success range).
bool OpenUrl(HWND owner, const std::string& url);

}  // namespace zov::platform
