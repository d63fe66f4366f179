// Whether the shell holds the main window's tray icon: modifying an icon the
// shell does not know fails.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "window_constants.h"

namespace wintest {

inline bool TrayIconExists(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = host::kTrayIconId;
    data.uFlags = NIF_TIP;
    wcscpy(data.szTip, host::kWindowTitleUtf16);
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

}  // namespace wintest
