#include "url_opener.h"

#include <gio/gio.h>

#include <QByteArray>
#include <QUrl>

namespace zov::platform {

bool OpenUrl(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || address.isEmpty()) return false;
    // Qt's desktop services only report whether they could start the
    // desktop's opener program, which then fails on its own when nothing
    // handles the address. GIO looks the scheme up in the desktop's
    // application registry (the freedesktop MIME associations every desktop
    // shares) and starts the application itself, so its answer is the real one.
    const QByteArray encoded = address.toEncoded();
    GError* error = nullptr;
    const gboolean opened = g_app_info_launch_default_for_uri(encoded.constData(), nullptr, &error);
    // Fixed texts reach the user; the reason is not needed.
    g_clear_error(&error);
    return opened != FALSE;
}

}  // namespace zov::platform
