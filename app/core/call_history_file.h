#pragma once

#include "call_record.h"
#include "store_result.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zov {

// The history file's own work, run by CallHistory on a store worker thread.
// Blocking; never call it on the UI thread.

// Appends one line under an exclusive lock on the file and flushes it to disk.
StoreResult<void> appendCallRecord(const QString& file, const CallRecord& record);

// Every readable record of a history file's bytes, newest first; unreadable
// lines are skipped.
QList<CallRecord> parseCallHistory(QByteArrayView text);

// Every readable record, newest first; an empty list when there is no file.
StoreResult<QList<CallRecord>> readCallHistory(const QString& file);

}  // namespace zov
