#include "sip_gateway.h"

#include <memory>
#include <string>
#include <utility>

#include "build_settings.h"
#include "channel_values.h"
#include "engine_messenger.h"
#include "pending_channel_call.h"
#include "sip_channel_contract.h"

namespace zov {

using uiengine::EncodableMap;
using uiengine::EncodableValue;

namespace method = sip_channel::method;
namespace key = sip_channel::key;

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

ChannelResult<void> ignoreValue(const EncodableValue&) { return {}; }

// An answer of a shape the contract never gives cannot come from the host this
// module talks to, so it counts as no answer, as the channel already treats
// bytes it cannot read.
ChannelResult<std::optional<QMap<QString, QString>>> readCredentialsValue(
    const EncodableValue& value) {
    if (value.IsNull()) return std::optional<QMap<QString, QString>>();
    const EncodableMap* map = value.GetIf<EncodableMap>();
    std::optional<QMap<QString, QString>> texts = map ? textMap(*map) : std::nullopt;
    if (!texts) return ChannelUnavailable{};
    return texts;
}

ChannelResult<bool> readBoolValue(const EncodableValue& value) {
    const bool* flag = value.GetIf<bool>();
    if (flag == nullptr) return ChannelUnavailable{};
    return *flag;
}

// The map "audioSettings" and "audioDevices" answer (devices, levels and
// the version, or the device lists).
ChannelResult<QVariantMap> readAudioReplyMap(const EncodableValue& value) {
    if (value.IsNull()) return QVariantMap();
    if (!value.GetIf<EncodableMap>()) return ChannelUnavailable{};
    return toVariant(value).toMap();
}

}  // namespace

SipGateway& SipGateway::instance() {
    // Never deleted: it lives as long as the module, and its streams are
    // never closed.
    static SipGateway* gateway = new SipGateway();
    return *gateway;
}

void SipGateway::attach(uiengine::BinaryMessenger* messenger) {
    channel_.reset();
    if (messenger != nullptr) {
        channel_ = std::make_unique<uiengine::MethodChannel>(messenger, sip_channel::kChannelName);
    }
}

void SipGateway::attachEngine(const QJSEngine* engine) {
    attach(uiengine::UiMessengerForEngine(engine));
}

template <typename T>
QFuture<ChannelResult<T>> SipGateway::invoke(ListedMethod method, const EncodableValue& argument,
                                             ChannelResult<T> (*readValue)(const EncodableValue&),
                                             std::function<void()> onSuccess) {
    auto pending = std::make_shared<PendingChannelCall<T>>(readValue);
    QFuture<ChannelResult<T>> future = pending->future();
    if (channel_) {
        channel_->InvokeMethod(
            method.name(), argument,
            [pending, onSuccess = std::move(onSuccess)](const uiengine::MethodReply& reply) {
                if (onSuccess && reply.kind == uiengine::MethodReply::Kind::kSuccess) onSuccess();
                pending->answer(reply);
            });
    }
    return future;
}

QFuture<ChannelResult<void>> SipGateway::invoke(ListedMethod method,
                                                const EncodableValue& argument) {
    return invoke<void>(method, argument, ignoreValue);
}

QFuture<ChannelResult<void>> SipGateway::initialize() {
    if (channel_) {
        channel_->SetMethodCallHandler([this](const uiengine::MethodCall& event,
                                              std::unique_ptr<uiengine::MethodResult> result) {
            const uiengine::MethodReply reply = handleNativeEvent(event);
            if (reply.kind == uiengine::MethodReply::Kind::kSuccess) {
                result->Success(reply.value);
            } else {
                result->Error(reply.errorCode, reply.errorMessage, reply.errorDetails);
            }
        });
    }
    return invoke(method::kInitialize);
}

QFuture<ChannelResult<void>> SipGateway::registerExtension(const QString& username,
                                                           const QString& password) {
    setRegistration(SipRegistration::Connecting);
    return invoke(method::kRegister,
                  EncodableMap{
                      {key::kServer, std::string(kSipDomain) + ":" + std::to_string(kSipPort)},
                      {key::kUsername, utf8(username)},
                      {key::kPassword, utf8(password)},
                      {key::kTransport, "udp"},
                  });
}

QFuture<ChannelResult<void>> SipGateway::setRegistrationEnabled(bool enabled) {
    return invoke(enabled ? ListedMethod(method::kConnectExtension)
                          : ListedMethod(method::kDisconnectExtension));
}

QFuture<ChannelResult<void>> SipGateway::setDoNotDisturb(bool on) {
    return invoke<void>(method::kSetDoNotDisturb, EncodableMap{{key::kEnabled, on}}, ignoreValue,
                        [this, on] { doNotDisturb_.set(on); });
}

QFuture<ChannelResult<std::optional<QMap<QString, QString>>>> SipGateway::readCredentials() {
    return invoke<std::optional<QMap<QString, QString>>>(method::kReadCredentials, {},
                                                         readCredentialsValue);
}

QFuture<ChannelResult<void>> SipGateway::saveCredentials(const QString& username,
                                                         const QString& password) {
    return invoke(method::kSaveCredentials,
                  EncodableMap{{key::kUsername, utf8(username)}, {key::kPassword, utf8(password)}});
}

QFuture<ChannelResult<void>> SipGateway::deleteCredentials() {
    return invoke(method::kDeleteCredentials);
}

QFuture<ChannelResult<void>> SipGateway::call(const QString& destination) {
    return invoke(method::kCall, EncodableMap{{key::kDestination, utf8(destination)}});
}

// The host has one current call, so the id is always empty.
QFuture<ChannelResult<void>> SipGateway::answer() {
    return invoke(method::kAnswer, EncodableMap{{key::kCallId, ""}});
}

QFuture<ChannelResult<void>> SipGateway::hangup() {
    return invoke(method::kHangup, EncodableMap{{key::kCallId, ""}});
}

QFuture<ChannelResult<void>> SipGateway::hold() { return invoke(method::kHold); }

QFuture<ChannelResult<void>> SipGateway::resume() { return invoke(method::kResume); }

QFuture<ChannelResult<void>> SipGateway::consult(const QString& destination) {
    return invoke(method::kConsult, EncodableMap{{key::kDestination, utf8(destination)}});
}

QFuture<ChannelResult<void>> SipGateway::completeTransfer() {
    return invoke(method::kCompleteTransfer);
}

QFuture<ChannelResult<void>> SipGateway::cancelTransfer() {
    return invoke(method::kCancelTransfer);
}

QFuture<ChannelResult<void>> SipGateway::transfer(const QString& destination) {
    return invoke(method::kTransfer, EncodableMap{{key::kDestination, utf8(destination)}});
}

QFuture<ChannelResult<void>> SipGateway::sendDtmf(QChar digit) {
    return invoke(method::kSendDtmf, EncodableMap{{key::kDigit, utf8(QString(digit))}});
}

QFuture<ChannelResult<void>> SipGateway::setMicrophoneMuted(bool muted) {
    return invoke(muted ? ListedMethod(method::kMute) : ListedMethod(method::kUnmute));
}

QFuture<ChannelResult<bool>> SipGateway::microphoneMuted() {
    return invoke<bool>(method::kMicrophoneMuted, {}, readBoolValue);
}

QFuture<ChannelResult<QVariantMap>> SipGateway::audioSettings() {
    return invoke<QVariantMap>(method::kAudioSettings, {}, readAudioReplyMap);
}

// A bare double: the host refuses an integer level.
QFuture<ChannelResult<void>> SipGateway::setAudioGain(AudioDevice device, double level) {
    return invoke(device == AudioDevice::Microphone ? ListedMethod(method::kMicrophoneGain)
                                                    : ListedMethod(method::kSpeakerGain),
                  EncodableValue(level));
}

QFuture<ChannelResult<QVariantMap>> SipGateway::audioDevices() {
    return invoke<QVariantMap>(method::kAudioDevices, {}, readAudioReplyMap);
}

// A bare text, as the levels are bare doubles.
QFuture<ChannelResult<void>> SipGateway::setAudioDevice(AudioDevice device, const QString& id) {
    const ListedMethod method =
        device == AudioDevice::Microphone ? ListedMethod(method::kMicrophoneDevice)
        : device == AudioDevice::Ring     ? ListedMethod(method::kRingDevice)
                                          : ListedMethod(method::kSpeakerDevice);
    return invoke(method, EncodableValue(utf8(id)));
}

QFuture<ChannelResult<void>> SipGateway::openSupport() { return invoke(method::kOpenSupport); }

QFuture<ChannelResult<bool>> SipGateway::startsWithSystem() {
    return invoke<bool>(method::kStartsWithSystem, {}, readBoolValue);
}

QFuture<ChannelResult<void>> SipGateway::setStartsWithSystem(bool enabled) {
    return invoke(method::kSetStartsWithSystem, EncodableMap{{key::kEnabled, enabled}});
}

// A map that can hold the largest book: built from its entries at once.
QFuture<ChannelResult<void>> SipGateway::setContactNames(
    const std::vector<std::pair<QString, QString>>& names) {
    std::vector<EncodableMap::Entry> entries;
    entries.reserve(names.size());
    for (const auto& [number, name] : names) entries.emplace_back(utf8(number), utf8(name));
    return invoke(method::kSetContactNames,
                  EncodableMap{{key::kNames, EncodableMap(std::move(entries))}});
}

QFuture<ChannelResult<void>> SipGateway::setMissedCalls(int count) {
    return invoke(method::kSetMissedCalls, EncodableMap{{key::kCount, int32_t{count}}});
}

void SipGateway::setRegistration(SipRegistration state) {
    currentRegistration_ = state;
    registration_.publish(state);
}

}  // namespace zov
