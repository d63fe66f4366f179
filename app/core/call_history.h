#pragma once

#include "call_record.h"
#include "store_result.h"
#include "store_task.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace zov {

using CallHistoryResult = StoreResult<QList<CallRecord>>;

// The finished calls of one extension, in an append-only file of one JSON
// object per line. The operations of one object run one after another in
// call order; other writers of the file are held off by a lock on the file
// itself. Answers as store_result.h describes. Call from the UI thread only.
// Dropping the object is enough; operations already started still complete.
class CallHistory {
public:
    // Computes the path; touches no file.
    explicit CallHistory(const QString& extension);
    CallHistory(const CallHistory&) = delete;
    CallHistory& operator=(const CallHistory&) = delete;

    // <local data folder>/ZOV Zivez/history
    static QString defaultDirectory();

    const QString& file() const { return file_; }

    // Completes once every append started so far has ended, successfully or not.
    QFuture<void> pendingWrite() const { return pendingWrite_; }

    // Every readable record, newest first, after the appends started so far.
    QFuture<CallHistoryResult> load() const;

    // Appends after every earlier append of this object, then loads; the
    // result holds the new record. Fails when the append or the load fails.
    QFuture<CallHistoryResult> add(const CallRecord& record);

private:
    QString file_;
    QFuture<void> pendingWrite_;
    // Every operation of this object runs after the one before.
    mutable StoreQueue queue_;
};

}  // namespace zov
