#pragma once

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger.h"
#include "call_record.h"
#include "channel_result.h"
#include "encodable_value.h"
#include "event_stream.h"
#include "listed_method.h"
#include "method_channel.h"
#include "method_codec.h"
#include "observable_value.h"
#include "sip_states.h"

class QJSEngine;

namespace zov {

// The call the host reports: its state and the other party's user part
// (empty when there is no call).
struct CurrentCall {
    SipCallState state = SipCallState::Idle;
    QString peer;

    friend bool operator==(const CurrentCall&, const CurrentCall&) = default;
};

// The ring is an output device of its own, chosen among the speakers.
enum class AudioDevice { Microphone, Speaker, Ring };

// A clicked telephone link: its number as written, and whether it waits in
// the dial pad for "Ligar" rather than being dialled at once.
struct DialRequest {
    QString number;
    bool confirm = true;

    friend bool operator==(const DialRequest&, const DialRequest&) = default;
};

// The UI module's only door to the host: one call on the channel
// "zov.softphone/sip" per operation, and the host's events turned into state
// the screens follow.
//
// It holds no policy: no retries, no time limits, no interpretation of
// errors; each operation's future finishes when the host replies, and the
// screens decide what a failure means. Main thread only.
class SipGateway : public QObject {
    Q_OBJECT

public:
    // Created at first use, never destroyed.
    static SipGateway& instance();

    // The UI side of the messenger the calls go through. Attaching another
    // one (or null) drops the event handler installed on the previous one;
    // the next initialize() installs it on the new one.
    void attach(uiengine::BinaryMessenger* messenger);
    // The messenger the UI engine gave `engine`, as the module's QML finds it.
    void attachEngine(const QJSEngine* engine);

    // Installs handleNativeEvent as the handler of the host's events, then
    // asks the host to start the engine.
    QFuture<ChannelResult<void>> initialize();
    // "register": announces connecting before the call leaves.
    QFuture<ChannelResult<void>> registerExtension(const QString& username,
                                                   const QString& password);
    QFuture<ChannelResult<void>> setRegistrationEnabled(bool enabled);
    // Callers hear busy and nothing rings while on; doNotDisturb() follows
    // once the host has applied it.
    QFuture<ChannelResult<void>> setDoNotDisturb(bool on);
    // Nothing when no login is saved. A reply of a shape the host never
    // gives (not a map of texts, say) fails as ChannelUnavailable, and so
    // does one of audioSettings that is not a map.
    QFuture<ChannelResult<std::optional<QMap<QString, QString>>>> readCredentials();
    QFuture<ChannelResult<void>> saveCredentials(const QString& username, const QString& password);
    QFuture<ChannelResult<void>> deleteCredentials();
    QFuture<ChannelResult<void>> call(const QString& destination);
    QFuture<ChannelResult<void>> answer();
    QFuture<ChannelResult<void>> hangup();
    QFuture<ChannelResult<void>> hold();
    QFuture<ChannelResult<void>> resume();
    QFuture<ChannelResult<void>> consult(const QString& destination);
    QFuture<ChannelResult<void>> completeTransfer();
    QFuture<ChannelResult<void>> cancelTransfer();
    // The current call handed to `destination` without consulting it.
    QFuture<ChannelResult<void>> transfer(const QString& destination);
    // Inside the current call: one DTMF digit (0-9, *, #, A-D), and the
    // microphone's mute, which the host keeps per call.
    QFuture<ChannelResult<void>> sendDtmf(QChar digit);
    QFuture<ChannelResult<void>> setMicrophoneMuted(bool muted);
    // A reply that is not a boolean fails as ChannelUnavailable.
    QFuture<ChannelResult<bool>> microphoneMuted();
    // Empty when the host replies with null.
    QFuture<ChannelResult<QVariantMap>> audioSettings();
    QFuture<ChannelResult<void>> setAudioGain(AudioDevice device, double level);
    // Each direction's devices and the choice in force; empty when the host
    // replies with null, ChannelUnavailable when not with a map.
    QFuture<ChannelResult<QVariantMap>> audioDevices();
    // The device's id, empty for the system's default.
    QFuture<ChannelResult<void>> setAudioDevice(AudioDevice device, const QString& id);
    QFuture<ChannelResult<void>> openSupport();
    // Whether the host starts the program hidden at sign-in, and changing it.
    QFuture<ChannelResult<bool>> startsWithSystem();
    QFuture<ChannelResult<void>> setStartsWithSystem(bool enabled);
    // The logged-in extension's contacts as pairs (number, name), which the
    // host's incoming-call alert names callers by; empty clears them.
    QFuture<ChannelResult<void>> setContactNames(
        const std::vector<std::pair<QString, QString>>& names);
    // The logged-in extension's missed calls, for the tray's tooltip; 0
    // withdraws the host's missed-call notifications.
    QFuture<ChannelResult<void>> setMissedCalls(int count);

    // One event from the host, and the answer it gets: success without a
    // value, or an error when the event breaks the contract, which then
    // changes nothing.
    uiengine::MethodReply handleNativeEvent(const uiengine::MethodCall& event);

    const EventStream<SipRegistration>& registration() const { return registration_; }
    // The SIP response code of each failed call, 0 when it had none.
    const EventStream<qint64>& callFailures() const { return callFailures_; }
    const EventStream<CallRecord>& callRecords() const { return callRecords_; }
    // Digits sendDtmf had accepted that never went out, in the order keyed
    // in ("dtmfFailed").
    const EventStream<QString>& dtmfFailures() const { return dtmfFailures_; }
    // Always the value last published on registration().
    SipRegistration currentRegistration() const { return currentRegistration_; }
    const ObservableValue<CurrentCall>& callState() const { return callState_; }
    // Whether do not disturb is on, as last applied by the host.
    const ObservableValue<bool>& doNotDisturb() const { return doNotDisturb_; }
    // A telephone link the user clicked, as the host sent it
    // ("dialRequest"): announced (its number) on arrival and kept until a
    // screen takes it, because the home screen that acts on it may not exist
    // yet. A newer request replaces one not yet taken.
    const EventStream<QString>& dialRequests() const { return dialRequests_; }
    std::optional<DialRequest> takeDialRequest() { return std::exchange(pendingDialRequest_, {}); }

private:
    SipGateway() = default;

    template <typename T>
    QFuture<ChannelResult<T>> invoke(ListedMethod method, const uiengine::EncodableValue& argument,
                                     ChannelResult<T> (*readValue)(const uiengine::EncodableValue&),
                                     std::function<void()> onSuccess = {});
    QFuture<ChannelResult<void>> invoke(ListedMethod method,
                                        const uiengine::EncodableValue& argument = {});
    void setRegistration(SipRegistration state);

    std::unique_ptr<uiengine::MethodChannel> channel_;
    EventStream<SipRegistration> registration_;
    EventStream<qint64> callFailures_;
    EventStream<CallRecord> callRecords_;
    EventStream<QString> dtmfFailures_;
    SipRegistration currentRegistration_ = SipRegistration::Offline;
    ObservableValue<CurrentCall> callState_;
    ObservableValue<bool> doNotDisturb_;
    EventStream<QString> dialRequests_;
    std::optional<DialRequest> pendingDialRequest_;
};

}  // namespace zov
