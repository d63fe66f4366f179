#include "do_not_disturb_store.h"

#include "store_files.h"
#include "store_paths.h"
#include "store_pool.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace zov {
namespace {

constexpr char kOn[] = "on";
constexpr char kOff[] = "off";

StoreResult<bool> readChoice(const QString& file) {
    auto read = readWholeFile(file);
    if (!read.ok()) return read.error();
    if (!read.value().has_value()) return false;
    const QByteArray text = read.value()->trimmed();
    if (text == kOn) return true;
    if (text == kOff) return false;
    return StoreError{QStringLiteral("%1: neither on nor off").arg(file)};
}

}  // namespace

DoNotDisturbStore::DoNotDisturbStore(const QString& extension)
    : file_(joinPath(defaultDirectory(), encodedFileStem(extension))) {}

QString DoNotDisturbStore::defaultDirectory() {
    return storeFolder(QStringLiteral("do-not-disturb"));
}

QFuture<StoreResult<bool>> DoNotDisturbStore::load() const {
    return queue_.enqueue<bool>([file = file_] { return readChoice(file); });
}

QFuture<StoreResult<void>> DoNotDisturbStore::save(bool on) const {
    storeWriteQueued();
    return queue_.enqueue<void>([file = file_, on]() -> StoreResult<void> {
        // Ended whatever the outcome, a throw included.
        const auto ended = qScopeGuard([] { storeWriteEnded(); });
        if (auto folder = createFolder(QFileInfo(file).path()); !folder.ok()) return folder;
        return replaceFileContents(file, on ? kOn : kOff);
    });
}

}  // namespace zov
