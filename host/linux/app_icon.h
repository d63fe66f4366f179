// The program's icon: window, taskbar and tray.
#pragma once

#include <QIcon>

namespace host {

QIcon AppIcon();

}  // namespace host
