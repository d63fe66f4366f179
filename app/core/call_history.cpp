#include "call_history.h"

#include "call_history_file.h"
#include "store_paths.h"
#include "store_pool.h"

#include <QPromise>
#include <QScopeGuard>

#include <memory>
#include <utility>

namespace zov {

CallHistory::CallHistory(const QString& extension)
    : file_(joinPath(defaultDirectory(), encodedFileStem(extension) + QStringLiteral(".jsonl"))),
      pendingWrite_(QtFuture::makeReadyFuture()) {}

QString CallHistory::defaultDirectory() { return storeFolder(QStringLiteral("history")); }

QFuture<CallHistoryResult> CallHistory::load() const {
    return queue_.enqueue<QList<CallRecord>>([file = file_] { return readCallHistory(file); });
}

QFuture<CallHistoryResult> CallHistory::add(const CallRecord& record) {
    auto appended = std::make_shared<QPromise<void>>();
    appended->start();
    pendingWrite_ = appended->future();
    storeWriteQueued();
    return queue_.enqueue<QList<CallRecord>>(
        [file = file_, record, appended]() -> CallHistoryResult {
            // The write ends with the append, whatever its outcome, a throw
            // included: a failed append holds up nothing, and an exit that
            // cuts the read-back below does not count a record that is on
            // disk as unsaved.
            bool ended = false;
            const auto endWrite = [&] {
                if (std::exchange(ended, true)) return;
                storeWriteEnded();
                appended->finish();
            };
            const auto finish = qScopeGuard(endWrite);
            StoreResult<void> stored = appendCallRecord(file, record);
            endWrite();
            if (!stored.ok()) return stored.error();
            return readCallHistory(file);
        });
}

}  // namespace zov
