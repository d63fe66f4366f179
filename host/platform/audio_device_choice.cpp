#include "audio_device_choice.h"

namespace zov::platform {
namespace {

const char* DeviceValueName(bool microphone) {
    return microphone ? kMicrophoneDeviceValue : kSpeakerDeviceValue;
}

}  // namespace

bool StoreAudioDeviceChoice(SettingsStore& store, bool microphone, std::string_view id) {
    return store.WriteText(DeviceValueName(microphone), id);
}

std::string StoredAudioDeviceChoice(const SettingsStore& store, bool microphone) {
    return store.ReadText(DeviceValueName(microphone)).value_or(std::string());
}

}  // namespace zov::platform
