#pragma once

#include "store_result.h"
#include "store_task.h"

#include <QFuture>
#include <QString>

namespace zov {

// Whether the user left do not disturb on for an extension, so it is on again
// after a restart: one small file per extension, holding "on" or "off".
// A missing file is off. The work runs on the store workers, in order.
class DoNotDisturbStore {
public:
    explicit DoNotDisturbStore(const QString& extension);

    static QString defaultDirectory();
    const QString& file() const { return file_; }

    QFuture<StoreResult<bool>> load() const;
    // Replaces the file in one step, so a crash leaves the old choice or the
    // new one, never a torn file.
    QFuture<StoreResult<void>> save(bool on) const;

private:
    QString file_;
    mutable StoreQueue queue_;
};

}  // namespace zov
