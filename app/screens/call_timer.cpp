#include "call_timer.h"

#include "screen_clock.h"
#include "sip_gateway.h"

namespace zov {

using std::chrono::milliseconds;

namespace {

bool beginsSpan(CallSpan span, SipCallState state) {
    return state == (span == CallSpan::Call ? SipCallState::Connected : SipCallState::ConsultReady);
}

bool continuesSpan(CallSpan span, SipCallState state) {
    if (span == CallSpan::Call) return state != SipCallState::Idle && state != SipCallState::Failed;
    return state == SipCallState::ConsultReady || state == SipCallState::Transferring;
}

}  // namespace

CallTimer::CallTimer(CallSpan span, QObject* parent) : QObject(parent), span_(span) {
    callState_ = SipGateway::instance().callState().addListener(
        this, [this] { follow(SipGateway::instance().callState().value().state); });
}

std::optional<qint64> CallTimer::elapsedSeconds() const {
    if (!startedAt_) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(ScreenClock::current().now() -
                                                            *startedAt_)
        .count();
}

void CallTimer::follow(SipCallState state) {
    if (!continuesSpan(span_, state)) {
        if (!startedAt_) return;
        lastSpan_ = elapsedSeconds();
        startedAt_.reset();
        ++run_;
        emit changed();
        return;
    }
    // A call or consultation is up again: the one that ended is history.
    lastSpan_.reset();
    if (startedAt_ || !beginsSpan(span_, state)) return;
    startedAt_ = ScreenClock::current().now();
    ++run_;
    scheduleTick();
    emit changed();
}

void CallTimer::scheduleTick() {
    constexpr milliseconds kSecond{1000};
    const milliseconds intoSecond = (ScreenClock::current().now() - *startedAt_) % kSecond;
    ScreenClock::current().after(kSecond - intoSecond, this, [this, run = run_] {
        if (run != run_) return;
        scheduleTick();
        emit changed();
    });
}

QString callDurationText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const auto twoDigits = [](qint64 value) {
        return QString::number(value).rightJustified(2, u'0');
    };
    const QString minutesAndSeconds = twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    return hours > 0 ? QString::number(hours) + u':' + minutesAndSeconds : minutesAndSeconds;
}

bool showsCallTimer(SipCallState state) {
    switch (state) {
        case SipCallState::Connected:
        case SipCallState::Held:
        case SipCallState::Holding:
        case SipCallState::RemoteHold:
            return true;
        default:
            return false;
    }
}

}  // namespace zov
