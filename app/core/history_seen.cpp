#include "history_seen.h"

#include "call_history.h"
#include "store_files.h"
#include "store_paths.h"

#include <QFileInfo>

namespace zov {

HistorySeen::HistorySeen(const QString& extension)
    : file_(joinPath(CallHistory::defaultDirectory(),
                     encodedFileStem(extension) + QStringLiteral(".seen"))) {}

QFuture<StoreResult<std::optional<QDateTime>>> HistorySeen::load() const {
    return queue_.enqueue<std::optional<QDateTime>>(
        [file = file_]() -> StoreResult<std::optional<QDateTime>> {
            auto read = readWholeFile(file);
            if (!read.ok()) return read.error();
            if (!read.value()) return std::optional<QDateTime>();
            bool number = false;
            const qint64 seconds = read.value()->trimmed().toLongLong(&number);
            if (!number || seconds < 0) return std::optional<QDateTime>();
            return std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(seconds));
        });
}

QFuture<StoreResult<void>> HistorySeen::save(const QDateTime& seen) {
    return queue_.enqueue<void>([file = file_, seconds = seen.toSecsSinceEpoch()] {
        if (auto folder = createFolder(QFileInfo(file).path()); !folder.ok()) return folder;
        return replaceFileContents(file, QByteArray::number(seconds));
    });
}

}  // namespace zov
