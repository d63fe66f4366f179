/*
 * Builds the icon from a Qt resource path, not a disk file.
 */
#include "app_icon.h"

namespace host {

QIcon AppIcon() { return QIcon(QStringLiteral(":/zov/zov_softphone.png")); }

}  // namespace host
