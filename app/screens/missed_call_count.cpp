#include "missed_call_count.h"

#include "sip_gateway.h"
#include "when_finished.h"

namespace zov {
namespace {

// The stored moment has whole seconds, as the records' start times do.
QDateTime nowInWholeSeconds() {
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

}  // namespace

int missedCallsSince(const QList<CallRecord>& newestFirst, const QDateTime& seen) {
    int missed = 0;
    for (const CallRecord& record : newestFirst) {
        if (record.startedAt < seen) break;
        if (record.incoming && !record.answered) ++missed;
    }
    return missed;
}

MissedCallCount::MissedCallCount(const QString& extension, QObject* parent)
    : QObject(parent), seen_(extension) {
    whenFinished(this, seen_.load(), [this](const auto& result) {
        // A moment already marked by an opening of the tab stands.
        if (seenAt_) return;
        if (result && result->ok() && result->value()) {
            seenAt_ = *result->value();
        } else {
            seenAt_ = nowInWholeSeconds();
            // Unsaved, the next start counts from its own login instead.
            (void)seen_.save(*seenAt_);
        }
        recount();
    });
}

void MissedCallCount::follow(HistoryLoad* load) {
    load_ = load;
    if (load_ == nullptr) return;
    if (load_->finished()) {
        recount();
    } else {
        connect(load_, &HistoryLoad::finishedChanged, this, &MissedCallCount::recount,
                Qt::UniqueConnection);
    }
}

void MissedCallCount::markSeen() {
    seenAt_ = nowInWholeSeconds();
    // A call already in the list is one the tab shows now, whether it began
    // this very second or (with the clock set back since) after it.
    const bool shownSince = load_ && load_->finished() && !load_->records().isEmpty() &&
                            load_->records().first().startedAt >= *seenAt_;
    if (shownSince) seenAt_ = load_->records().first().startedAt.addSecs(1);
    // Unsaved, the calls seen now would count again after a restart: no
    // worse than a count that was never cleared, so nothing is shown.
    (void)seen_.save(*seenAt_);
    recount();
}

void MissedCallCount::setWatched(bool watched) {
    if (watched == watched_) return;
    watched_ = watched;
    if (watched_ && count_ > 0) markSeen();
}

void MissedCallCount::recount() {
    if (!seenAt_ || !load_ || !load_->finished() || load_->failed()) return;
    const int counted = missedCallsSince(load_->records(), *seenAt_);
    // Shown as it came: seen at once. markSeen counts again, and a record
    // dated after the moment it marks (a clock set back) stays counted
    // rather than marked for ever.
    if (watched_ && counted > 0 && !marking_) {
        marking_ = true;
        markSeen();
        marking_ = false;
        return;
    }
    // Every count goes to the host, not only a change: a 0 withdraws the
    // notifications of calls that ended before the count had them.
    (void)SipGateway::instance().setMissedCalls(counted);
    if (counted == count_) return;
    count_ = counted;
    emit countChanged();
}

}  // namespace zov
