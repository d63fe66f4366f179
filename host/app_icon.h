// The program's icon (kAppIconResource): window, taskbar and tray.
#pragma once

#include <QIcon>

namespace host {

inline constexpr int kAppIconResource = 101;

QIcon AppIcon();

}  // namespace host
