#include "incoming_call_alert.h"

#include <shellapi.h>

#include <cwchar>

#include "incoming_call_text.h"
#include "wide_text.h"
#include "window_constants.h"

namespace host {
namespace {

// Information icon and no sound: the ring tone already sounds.
constexpr DWORD kBalloonFlags = NIIF_INFO | NIIF_NOSOUND;
constexpr UINT kFlashCount = 4;

void CopyTruncated(wchar_t* field, std::size_t capacity, const std::string& utf8) {
    std::wstring text;
    Utf16FromUtf8(utf8, &text);
    wcsncpy(field, text.c_str(), capacity - 1);
    field[capacity - 1] = L'\0';
}

void ShowBalloon(HWND window, const std::string& text) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayIconId;
    data.uFlags = NIF_INFO;
    CopyTruncated(data.szInfoTitle, _countof(data.szInfoTitle), kIncomingCallTitle);
    CopyTruncated(data.szInfo, _countof(data.szInfo), text);
    data.dwInfoFlags = kBalloonFlags;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

}  // namespace

CallAlert ShowIncomingCallAlert(HWND window, bool inTray, const std::string& peer,
                                const std::string& name) {
    if (inTray) {
        ShowBalloon(window, IncomingCallText(peer, name));
        return CallAlert::Balloon;
    }
    if (GetForegroundWindow() == window) return CallAlert::None;
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window;
    flash.dwFlags = FLASHW_TRAY;
    flash.uCount = kFlashCount;
    flash.dwTimeout = 0;
    FlashWindowEx(&flash);
    return CallAlert::Flash;
}

}  // namespace host
