// The title bar follows the user's light or dark apps theme.
#pragma once

#include <windows.h>

#include <optional>

namespace host {

inline constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kAppsUseLightThemeValue[] = L"AppsUseLightTheme";
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers do not name.
inline constexpr DWORD kUseImmersiveDarkModeAttribute = 20;

// True for a dark title bar when "AppsUseLightTheme" is the DWORD 0, false
// for any other DWORD; nothing when it is missing or of another type.
std::optional<bool> DarkTitleBarWanted();

// Sets the window's dark-mode attribute from DarkTitleBarWanted(); leaves the
// window as the system draws it when the value cannot be read.
void ApplySystemTheme(HWND window);

}  // namespace host
