/*
 * Passes an address to the desktop through Qt only when strict parsing accepts it and it is not
 * empty.
 */
#include "url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace zov::platform {

bool OpenUrl(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    return address.isValid() && !address.isEmpty() && QDesktopServices::openUrl(address);
}

}  // namespace zov::platform
