#include "tray_icon.h"

#include <shellapi.h>

#include <cwchar>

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

}  // namespace

bool AddTrayIcon(HWND window) {
    NOTIFYICONDATAW data = IconData(window);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    wcsncpy(data.szTip, kWindowTitleUtf16, _countof(data.szTip) - 1);
    data.hIcon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconResource), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (data.hIcon == nullptr) return false;
    if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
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
    AppendMenuW(menu, MF_STRING, kTrayMenuOpen, kTrayMenuOpenText);
    AppendMenuW(menu, MF_STRING, kTrayMenuQuit, kTrayMenuQuitText);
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
