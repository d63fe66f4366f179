#include "audio_device_choice.h"

namespace zov::platform {
namespace {

const char* DeviceValueName(AudioDeviceRole role) {
    switch (role) {
        case AudioDeviceRole::Microphone:
            return kMicrophoneDeviceValue;
        case AudioDeviceRole::Speaker:
            return kSpeakerDeviceValue;
        case AudioDeviceRole::Ring:
            return kRingDeviceValue;
    }
    return kSpeakerDeviceValue;
}

}  // namespace

bool StoreAudioDeviceChoice(SettingsStore& store, AudioDeviceRole role, std::string_view id) {
    return store.WriteText(DeviceValueName(role), id);
}

std::string StoredAudioDeviceChoice(const SettingsStore& store, AudioDeviceRole role) {
    return store.ReadText(DeviceValueName(role)).value_or(std::string());
}

}  // namespace zov::platform
