#include "app_icon.h"

// The resources live in a static library: without a reference to them the
// linker leaves them out of a program that uses the icon. Q_INIT_RESOURCE
// declares that reference and must be used outside any namespace.
static void InitHostResources() { Q_INIT_RESOURCE(host); }

namespace host {

QIcon AppIcon() {
    static const bool loaded = (InitHostResources(), true);
    (void)loaded;
    return QIcon(QStringLiteral(":/zov/zov_softphone.png"));
}

}  // namespace host
