#include "system_theme.h"

#include <dwmapi.h>

#include "registry_settings_store.h"

namespace host {

std::optional<bool> DarkTitleBarWanted() {
    const std::optional<DWORD> light = zov::platform::ReadRegistryDword(
        HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue);
    if (!light) return std::nullopt;
    return *light == 0;
}

void ApplySystemTheme(HWND window) {
    const std::optional<bool> dark = DarkTitleBarWanted();
    if (!dark) return;
    const BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kUseImmersiveDarkModeAttribute, &value, sizeof(value));
}

}  // namespace host
