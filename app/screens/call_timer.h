#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

#include "sip_states.h"
#include "subscription.h"

namespace zov {

// How long the current call has been up: from the report that it connected
// until it ends, held and consultation time included, the span the history
// records as the call's duration. It ticks once a second on the screens'
// clock, at each whole second of the span as the clock reads it, so the time
// shown never drifts from the clock however late an alarm rings.
class CallTimer : public QObject {
    Q_OBJECT

public:
    explicit CallTimer(QObject* parent = nullptr);

    // Whole seconds since the call connected; nothing before that or without
    // a call.
    std::optional<qint64> elapsedSeconds() const;
    // The whole seconds the latest call that ended lasted, kept until the
    // next call begins; nothing when it never connected.
    std::optional<qint64> lastSpanSeconds() const { return lastSpan_; }

signals:
    // A second has passed, or the timer started or stopped.
    void changed();

private:
    void follow(SipCallState state);
    void scheduleTick();

    std::optional<std::chrono::milliseconds> startedAt_;
    std::optional<qint64> lastSpan_;
    // Alarms set for an earlier call find another number here and stay quiet.
    quint64 run_ = 0;
    Subscription callState_;
};

// "02:15", or "1:02:15" from the first hour on.
QString callDurationText(qint64 seconds);

// The state lines that name the connected party, where the time is shown;
// during a consultation the line names the consulted party instead.
bool showsCallTimer(SipCallState state);

}  // namespace zov
