// The fixed names, ids and messages of the host's window, shared by the
// window, its tray icon and a second start looking for the running instance.
#pragma once

#include <windows.h>

#include "main_window_facts.h"
#include "resource_ids.h"

namespace host {

inline constexpr wchar_t kMainWindowClass[] = L"ZOV.Zivez.MainWindow";
inline constexpr wchar_t kWindowTitleUtf16[] = L"ZOV Zivez";
static_assert(SameAsciiText(kWindowTitleUtf16, kWindowTitle));
inline constexpr wchar_t kInstanceMutexName[] = L"Local\\ZOV.Zivez.Windows";

inline constexpr UINT kActivateInstanceMessage = WM_APP + 0x29;
// The tag of the WM_COPYDATA that carries a second start's click-to-call
// address (UTF-8, no terminator) to the running window.
inline constexpr ULONG_PTR kDialAddressCopyData = 0x5A4F5601;
// How long a second start waits for the running window to take the address.
inline constexpr UINT kHandOverTimeoutMs = 5000;
inline constexpr UINT kTrayCallbackMessage = WM_APP + 0x2A;
inline constexpr UINT kTrayIconId = 1;
inline constexpr UINT_PTR kEventTimerId = 73;
inline constexpr int kAppIconResource = ZOV_APP_ICON_RESOURCE;

// Logical units (96 per inch); the window scales them for its monitor.
inline constexpr POINT kWindowOrigin{kWindowOriginX, kWindowOriginY};
inline constexpr SIZE kWindowSize{kWindowWidth, kWindowHeight};

inline constexpr UINT kTrayMenuOpen = 1;
inline constexpr UINT kTrayMenuQuit = 2;

}  // namespace host
