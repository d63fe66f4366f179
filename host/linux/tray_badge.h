// The program's icon with a small filled circle in its lower right corner,
// the registration state's colour at a glance in the tray.
#pragma once

#include <QColor>
#include <QIcon>

namespace host {

QIcon BadgedIcon(const QIcon& icon, const QColor& colour);

}  // namespace host
