#include "call_history.h"

#include "call_history_file.h"
#include "store_paths.h"
#include "store_pool.h"

#include <QPromise>
#include <QScopeGuard>

#include <memory>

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
            // Finished whatever the outcome, a throw included, so a failed append
            // holds up nothing.
            const auto finish = qScopeGuard([&appended] {
                appended->finish();
                storeWriteEnded();
            });
            if (auto stored = appendCallRecord(file, record); !stored.ok()) return stored.error();
            appended->finish();
            return readCallHistory(file);
        });
}

}  // namespace zov
