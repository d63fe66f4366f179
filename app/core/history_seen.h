#pragma once

#include "store_result.h"
#include "store_task.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

namespace zov {

// When one extension's history was last opened: the missed calls counted on
// the history tab's badge and in the tray are the unanswered incoming calls
// that started after it. Kept beside the history, in "<file stem>.seen"
// (store_paths.h), as whole seconds since the epoch in decimal, so the count
// survives a restart and each extension has its own. Answers as
// store_result.h describes; call from the UI thread only.
class HistorySeen {
public:
    // Computes the path; touches no file.
    explicit HistorySeen(const QString& extension);
    HistorySeen(const HistorySeen&) = delete;
    HistorySeen& operator=(const HistorySeen&) = delete;

    const QString& file() const { return file_; }

    // The moment stored, or nothing when none is (never opened, or a file
    // that holds no moment).
    QFuture<StoreResult<std::optional<QDateTime>>> load() const;

    // Replaces the moment in one step, after every earlier save of this
    // object.
    QFuture<StoreResult<void>> save(const QDateTime& seen);

private:
    QString file_;
    mutable StoreQueue queue_;
};

}  // namespace zov
