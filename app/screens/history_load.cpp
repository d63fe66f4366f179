#include "history_load.h"

#include "when_finished.h"

namespace zov {

HistoryLoad::HistoryLoad(const QFuture<CallHistoryResult>& load, QObject* parent)
    : QObject(parent) {
    whenFinished(this, load, [this](const std::optional<CallHistoryResult>& result) {
        finished_ = true;
        failed_ = !result || !result->ok();
        if (!failed_) records_ = result->value();
        emit finishedChanged();
    });
}

}  // namespace zov
