#include "store_paths.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include "build_settings.h"
#include "xdg_base_folder.h"

namespace zov {

namespace {

#ifndef Q_OS_WIN
// The temporary folder is emptied at reboot here, so the history would not
// survive one; the XDG data folder is where per-user data belongs.
QString xdgDataFolder() {
    if (const char* named = xdg::NamedFolder(xdg::kDataHome)) return QString::fromLocal8Bit(named);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) return {};
    return joinPath(home, QString::fromLatin1(xdg::kDataHome.defaultUnderHome));
}
#endif

}  // namespace

QString joinPath(const QString& folder, const QString& name) {
    return folder + QDir::separator() + name;
}

QString localDataFolder() {
    QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    if (!localAppData.isEmpty()) return localAppData;
#ifndef Q_OS_WIN
    QString xdg = xdgDataFolder();
    if (!xdg.isEmpty()) return xdg;
#endif
    return QDir::toNativeSeparators(QDir::tempPath());
}

QString storeFolder(const QString& leaf) {
    return joinPath(joinPath(localDataFolder(), QString::fromUtf8(kProductName)), leaf);
}

QString encodedFileStem(const QString& extension) {
    return QString::fromLatin1(extension.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

}  // namespace zov
