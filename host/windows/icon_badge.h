// The program's icon with the registration badge drawn on it, for the tray.
#pragma once

#include <windows.h>

#include <string_view>

namespace host {

// A new icon (the caller destroys it): `icon` with the badge of
// tray_badge_geometry.h in `colour` ("#RRGGBB"), blended into its own alpha.
// Null when the icon has no colour bitmap or the colour is not "#RRGGBB".
HICON BadgedIcon(HICON icon, std::string_view colour);

}  // namespace host
