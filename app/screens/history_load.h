#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QQmlEngine>

#include "call_history.h"

namespace zov {

// One read of the call history as the home screen hands it to the history
// tab: pending until the store answers, then the records or a failure.
class HistoryLoad : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screen")
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY finishedChanged)

public:
    HistoryLoad(const QFuture<CallHistoryResult>& load, QObject* parent);

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    // Newest first; empty until finished, and when failed.
    const QList<CallRecord>& records() const { return records_; }

signals:
    void finishedChanged();

private:
    bool finished_ = false;
    bool failed_ = false;
    QList<CallRecord> records_;
};

}  // namespace zov
