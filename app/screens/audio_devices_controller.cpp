#include "audio_devices_controller.h"

#include <QMetaType>
#include <QVariantList>

#include "screen_texts.h"
#include "sip_channel_contract.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {

namespace key = sip_channel::key;

AudioDevicesController::AudioDevicesController(QObject* parent) : QObject(parent) {}

// Entries that are not an {"id", "name"} pair of texts are left out; a choice
// that names no listed device shows as the default, which is what the host
// falls back to for a device that is gone.
AudioDevicesController::Direction AudioDevicesController::directionFrom(const QVariantMap& reply,
                                                                        const char* list,
                                                                        const char* choice) {
    Direction direction;
    for (const QVariant& entry : reply.value(QLatin1String(list)).toList()) {
        const QVariantMap device = entry.toMap();
        const QVariant id = device.value(QLatin1String(key::kDeviceId));
        const QVariant name = device.value(QLatin1String(key::kDeviceName));
        if (id.typeId() != QMetaType::QString || name.typeId() != QMetaType::QString) continue;
        direction.ids << id.toString();
        direction.names << name.toString();
    }
    const QString chosen = reply.value(QLatin1String(choice)).toString();
    if (!chosen.isEmpty()) direction.chosen = int(direction.ids.indexOf(chosen)) + 1;
    direction.chosenMissing = !chosen.isEmpty() && direction.chosen == 0;
    return direction;
}

void AudioDevicesController::load() {
    whenFinished(this, SipGateway::instance().audioDevices(),
                 [this](const std::optional<ChannelResult<QVariantMap>>& result) {
                     loaded_ = result && result->ok();
                     if (loaded_) {
                         microphones_ = directionFrom(result->value(), key::kMicrophones,
                                                      key::kMicrophoneDevice);
                         speakers_ =
                             directionFrom(result->value(), key::kSpeakers, key::kSpeakerDevice);
                         ring_ = directionFrom(result->value(), key::kSpeakers, key::kRingDevice);
                     }
                     emit devicesChanged();
                 });
}

void AudioDevicesController::choose(bool microphone, int index) {
    choose(microphone ? microphones_ : speakers_,
           microphone ? AudioDevice::Microphone : AudioDevice::Speaker, index);
}

void AudioDevicesController::chooseRing(int index) { choose(ring_, AudioDevice::Ring, index); }

void AudioDevicesController::choose(const Direction& direction, AudioDevice device, int index) {
    const bool alreadyInUse = index == direction.chosen && !direction.chosenMissing;
    if (busy_ || index < 0 || index > direction.ids.size() || alreadyInUse) return;
    const QString id = index == 0 ? QString() : direction.ids.at(index - 1);
    setBusy(true);
    whenFinished(this, SipGateway::instance().setAudioDevice(device, id),
                 [this](const std::optional<ChannelResult<void>>& result) {
                     setBusy(false);
                     if (!result || !result->ok()) {
                         showTransientMessage(texts::kDeviceNotChosen);
                     }
                     // Either way the lists show what the host now uses.
                     emit chosen();
                     load();
                 });
}

void AudioDevicesController::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    emit busyChanged();
}

}  // namespace zov
