// The main window's notification-area icon (id kTrayIconId): added with the
// shell's version 4 behaviour, its menu, and its removal.
#pragma once

#include <windows.h>

#include "tray_status.h"

namespace host {

// The program icon at the small-icon size with the status's badge and
// tooltip, events as kTrayCallbackMessage. False when the icon cannot be
// loaded or added.
bool AddTrayIcon(HWND window, const TrayStatus& status);
// Changes the icon's badge and tooltip; false when the shell has no icon.
bool ShowTrayStatus(HWND window, const TrayStatus& status);
void DeleteTrayIcon(HWND window);
// Hands the keyboard focus back to the notification area.
void FocusTrayIcon(HWND window);

// Shows "Abrir ZOV Zivez" (default) and "Sair" at the cursor and returns the
// chosen command id: kTrayMenuOpen, kTrayMenuQuit, or 0 when dismissed or the
// menu could not be made.
UINT ShowTrayMenu(HWND window);

}  // namespace host
