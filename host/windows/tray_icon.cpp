#include "tray_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "host_messages.h"
#include "icon_badge.h"
#include "wide_text.h"
#include "window_constants.h"

namespace host {
namespace {

NOTIFYICONDATAW IconData(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayIconId;
    return data;
}

// Hands the shell the status's tooltip and badged icon with `command`; the
// shell keeps copies of both. Without a badge the plain icon goes.
bool NotifyWithStatus(DWORD command, NOTIFYICONDATAW& data, const TrayStatus& status) {
    data.uFlags |= NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    std::wstring tip;
    if (!Utf16FromUtf8(status.tooltip, &tip)) tip = kWindowTitleUtf16;
    tip.resize(std::min(tip.size(), std::size(data.szTip) - 1));
    wcsncpy(data.szTip, tip.c_str(), std::size(data.szTip) - 1);
    const auto plain = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconResource), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (plain == nullptr) return false;
    HICON badged = BadgedIcon(plain, status.badgeColour);
    data.hIcon = badged != nullptr ? badged : plain;
    const bool done = Shell_NotifyIconW(command, &data) != FALSE;
    if (badged != nullptr) DestroyIcon(badged);
    return done;
}

}  // namespace

bool AddTrayIcon(HWND window, const TrayStatus& status) {
    NOTIFYICONDATAW data = IconData(window);
    data.uFlags = NIF_MESSAGE;
    data.uCallbackMessage = kTrayCallbackMessage;
    if (!NotifyWithStatus(NIM_ADD, data, status)) return false;
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
}

bool ShowTrayStatus(HWND window, const TrayStatus& status) {
    NOTIFYICONDATAW data = IconData(window);
    return NotifyWithStatus(NIM_MODIFY, data, status);
}

void DeleteTrayIcon(HWND window) {
    NOTIFYICONDATAW data = IconData(window);
    Shell_NotifyIconW(NIM_DELETE, &data);
}

void FocusTrayIcon(HWND window) {
    NOTIFYICONDATAW data = IconData(window);
    Shell_NotifyIconW(NIM_SETFOCUS, &data);
}

UINT ShowTrayMenu(HWND window) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return 0;
    std::wstring open;
    std::wstring quit;
    Utf16FromUtf8(kTrayOpenText, &open);
    Utf16FromUtf8(kTrayQuitText, &quit);
    AppendMenuW(menu, MF_STRING, kTrayMenuOpen, open.c_str());
    AppendMenuW(menu, MF_STRING, kTrayMenuQuit, quit.c_str());
    SetMenuDefaultItem(menu, kTrayMenuOpen, FALSE);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the foreground the menu would not close on a click elsewhere.
    SetForegroundWindow(window);
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                         cursor.x, cursor.y, 0, window, nullptr));
    DestroyMenu(menu);
    PostMessageW(window, WM_NULL, 0, 0);
    return chosen;
}

}  // namespace host
