#include "settings_controller.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>

#include "build_settings.h"
#include "screen_texts.h"
#include "sip_channel_contract.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {

namespace key = sip_channel::key;

SettingsController::SettingsController(QObject* parent) : QObject(parent) {}

QString SettingsController::microphoneName() const { return replyText(key::kMicrophone); }

QString SettingsController::speakerName() const { return replyText(key::kSpeaker); }

QString SettingsController::version() const { return replyText(key::kVersion); }

QString SettingsController::supportPhoneLabel() const {
    return QString::fromUtf8(kSupportPhoneLabel);
}

QString SettingsController::replyText(const char* key) const {
    if (!reply_) return {};
    const QVariant value = reply_->value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool SettingsController::hasVersion() const {
    return reply_ && reply_->value(QLatin1String(key::kVersion)).typeId() == QMetaType::QString;
}

void SettingsController::load() {
    whenFinished(this, SipGateway::instance().audioSettings(),
                 [this](const std::optional<ChannelResult<QVariantMap>>& result) {
                     if (!result || !result->ok()) {
                         // The last reply stays, for when a later load works.
                         loadFailed_ = true;
                         emit shownChanged();
                         return;
                     }
                     loadFailed_ = false;
                     reply_ = result->value();
                     microphoneLevel_ = gain(reply_->value(QLatin1String(key::kMicrophoneGain)));
                     speakerLevel_ = gain(reply_->value(QLatin1String(key::kSpeakerGain)));
                     emit shownChanged();
                     emit levelsChanged();
                 });
}

void SettingsController::setLevel(bool microphone, double level) {
    double& shown = microphone ? microphoneLevel_ : speakerLevel_;
    if (shown == level) return;
    shown = level;
    emit levelsChanged();
}

void SettingsController::saveGain(bool microphone, double level) {
    const AudioDevice device = microphone ? AudioDevice::Microphone : AudioDevice::Speaker;
    whenFinished(this, SipGateway::instance().setAudioGain(device, level),
                 [this](const std::optional<ChannelResult<void>>& result) {
                     if (result && result->ok()) return;
                     showTransientMessage(texts::kLevelNotSet);
                     // The sliders go back to what the host really applied.
                     load();
                 });
}

void SettingsController::openSupport() {
    whenFinished(this, SipGateway::instance().openSupport(),
                 [](const std::optional<ChannelResult<void>>& result) {
                     if (result && result->ok()) return;
                     showTransientMessage(texts::kSupportNotOpened);
                 });
}

double SettingsController::gain(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Float:
        case QMetaType::Double:
            break;
        default:
            return 0.0;
    }
    const double level = value.toDouble();
    if (!std::isfinite(level)) return 0.0;
    return std::clamp(level, kLowestLevel, kHighestLevel);
}

QString SettingsController::levelText(double level) {
    if (!std::isfinite(level)) level = 0.0;
    // llround takes halves away from zero; -0.4 gives 0, shown without sign.
    const long long whole = std::llround(level);
    return (level > 0.0 ? QStringLiteral("+") : QString()) + QString::number(whole) +
           QStringLiteral(" dB");
}

}  // namespace zov
