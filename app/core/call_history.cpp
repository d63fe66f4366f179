#include "call_history.h"

#include "call_history_file.h"
#include "store_paths.h"
#include "store_pool.h"

#include <QPromise>

#include <memory>

namespace zov {

CallHistory::CallHistory(const QString& extension)
    : file_(joinPath(defaultDirectory(), encodedFileStem(extension) + QStringLiteral(".jsonl"))),
      pendingWrite_(QtFuture::makeReadyFuture()),
      tail_(QtFuture::makeReadyFuture()) {}

QString CallHistory::defaultDirectory() { return storeFolder(QStringLiteral("history")); }

QFuture<CallHistoryResult> CallHistory::load() const {
    auto loaded = std::make_shared<QPromise<CallHistoryResult>>();
    loaded->start();
    tail_ = tail_.then(storeThreadPool(), [file = file_, loaded] {
        loaded->addResult(readCallHistory(file));
        loaded->finish();
    });
    return loaded->future();
}

QFuture<CallHistoryResult> CallHistory::add(const CallRecord& record) {
    auto appended = std::make_shared<QPromise<void>>();
    auto loaded = std::make_shared<QPromise<CallHistoryResult>>();
    appended->start();
    loaded->start();
    pendingWrite_ = appended->future();
    tail_ = tail_.then(storeThreadPool(), [file = file_, record, appended, loaded] {
        const StoreResult<void> stored = appendCallRecord(file, record);
        // Finished whatever the outcome, so a failed append holds up nothing.
        appended->finish();
        loaded->addResult(stored.ok() ? readCallHistory(file) : CallHistoryResult(stored.error()));
        loaded->finish();
    });
    return loaded->future();
}

}  // namespace zov
