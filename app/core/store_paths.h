#pragma once

#include <QString>

namespace zov {

// The per-user base folder of the stores: LOCALAPPDATA when set and not empty;
// elsewhere than on Windows then the XDG data folder; the temporary folder last.
QString localDataFolder();

// localDataFolder() / the product's name / leaf, joined with the platform's
// separator. Users' stores already lie under "ZOV Zivez": a renamed product
// would leave them behind (store_location_test holds the name).
QString storeFolder(const QString& leaf);

// The extension as UTF-8, then base64url with its trailing "=" signs: safe as a
// file name for any extension text, and distinct for distinct extensions.
QString encodedFileStem(const QString& extension);

QString joinPath(const QString& folder, const QString& name);

}  // namespace zov
