#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

#include "sip_states.h"
#include "subscription.h"

namespace zov {

// The spans a call panel counts.
enum class CallSpan {
    // From the report that the call connected until it ends, held and
    // consultation time included: the span the history records as the
    // call's duration.
    Call,
    // From the consulted party's answer until the consultation ends, by a
    // completed transfer or a cancelled one.
    Consultation,
};

// How long a span of the current call has lasted. It ticks once a second on
// the screens' clock, at each whole second of the span as the clock reads
// it, so the time shown never drifts from the clock however late an alarm
// rings.
class CallTimer : public QObject {
    Q_OBJECT

public:
    explicit CallTimer(CallSpan span = CallSpan::Call, QObject* parent = nullptr);

    // Whole seconds since the span began; nothing before that or after it.
    std::optional<qint64> elapsedSeconds() const;
    // The whole seconds the latest span that ended lasted, kept until the
    // next one begins; nothing when none has ended.
    std::optional<qint64> lastSpanSeconds() const { return lastSpan_; }

signals:
    // A second has passed, or the timer started or stopped.
    void changed();

private:
    void follow(SipCallState state);
    void scheduleTick();

    CallSpan span_;
    std::optional<std::chrono::milliseconds> startedAt_;
    std::optional<qint64> lastSpan_;
    // Alarms set for an earlier call find another number here and stay quiet.
    quint64 run_ = 0;
    Subscription callState_;
};

// "02:15", or "1:02:15" from the first hour on.
QString callDurationText(qint64 seconds);

// The state lines that name the connected party, where the call's time is
// shown; during a consultation the line names the consulted party instead,
// with the consultation's time.
bool showsCallTimer(SipCallState state);

}  // namespace zov
