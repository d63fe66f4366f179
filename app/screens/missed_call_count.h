#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "call_record.h"
#include "history_load.h"
#include "history_seen.h"

namespace zov {

// The unanswered incoming calls among `newestFirst` that started at `seen`
// or later. Records start at whole seconds, so a call of the second `seen`
// names may have begun before it or after: it counts, since a missed call
// left out is never shown at all.
int missedCallsSince(const QList<CallRecord>& newestFirst, const QDateTime& seen);

// The logged-in extension's missed calls: incoming calls not answered since
// its history tab was last opened, which the home screen badges the tab with
// and the host puts in the tray's tooltip. The moment of the last opening is
// stored beside the history (HistorySeen). An extension whose history was
// never opened starts counting from its first login with this count, so the
// calls of years past do not all show as missed at once.
class MissedCallCount : public QObject {
    Q_OBJECT

public:
    MissedCallCount(const QString& extension, QObject* parent);

    int count() const { return count_; }

    // Counts the records of `load` once it has finished (a failed read
    // leaves the count as it was).
    void follow(HistoryLoad* load);
    // The history tab has opened: every call so far is seen, the ones of
    // this very second in the list included.
    void markSeen();
    // While the history is on screen (its tab open in the active window),
    // each call counted is seen at once; becoming watched sees them all.
    void setWatched(bool watched);

signals:
    void countChanged();

private:
    void recount();

    HistorySeen seen_;
    // Nothing until the stored moment is read.
    std::optional<QDateTime> seenAt_;
    QPointer<HistoryLoad> load_;
    int count_ = 0;
    bool watched_ = false;
    bool marking_ = false;
};

}  // namespace zov
