#include "audio_device_methods.h"

#include <string>

#include "audio_device_choice.h"
#include "channel_contract.h"
#include "zov_sip.h"

namespace host {
namespace {

using uiengine::EncodableList;
using uiengine::EncodableMap;
using uiengine::EncodableValue;

// Each device as {"id", "name"}, in liblinphone's order.
EncodableList DeviceList(bool input) {
    EncodableList devices;
    const int32_t count = zov_sip_list_audio_devices(input);
    for (int32_t index = 0; index < count; ++index) {
        devices.emplace_back(EncodableMap{
            {key::kDeviceId, zov_sip_listed_audio_device_id(input, index)},
            {key::kDeviceName, zov_sip_listed_audio_device_name(input, index)},
        });
    }
    return devices;
}

EncodableValue AudioDevices() {
    return EncodableMap{
        {key::kMicrophones, DeviceList(true)},
        {key::kSpeakers, DeviceList(false)},
        {key::kMicrophoneDevice, zov_sip_audio_device_choice(true)},
        {key::kSpeakerDevice, zov_sip_audio_device_choice(false)},
        {key::kRingDevice, zov_sip_ring_device_choice()},
    };
}

using zov::platform::AudioDeviceRole;

int32_t ApplyDevice(AudioDeviceRole role, const char* id) {
    switch (role) {
        case AudioDeviceRole::Microphone:
            return zov_sip_set_audio_device(true, id);
        case AudioDeviceRole::Speaker:
            return zov_sip_set_audio_device(false, id);
        case AudioDeviceRole::Ring:
            return zov_sip_set_ring_device(id);
    }
    return -1;
}

AudioDeviceRole RoleOf(const std::string& method) {
    if (method == method::kMicrophoneDevice) return AudioDeviceRole::Microphone;
    if (method == method::kRingDevice) return AudioDeviceRole::Ring;
    return AudioDeviceRole::Speaker;
}

// As for the levels: a refused choice is not stored, and one that applied
// but could not be stored is in force until the engine stops.
void SetDevice(AudioDeviceRole role, const EncodableValue& argument,
               zov::platform::SettingsStore& store, uiengine::MethodResult& result) {
    const std::string* id = argument.GetIf<std::string>();
    if (id == nullptr || ApplyDevice(role, id->c_str()) != 0) {
        result.Error(error::kSipCode, error::kSipMessage);
        return;
    }
    if (!zov::platform::StoreAudioDeviceChoice(store, role, *id)) {
        result.Error(error::kAudioCode, error::kAudioDeviceMessage);
        return;
    }
    result.Success();
}

}  // namespace

bool HandleAudioDeviceMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                             zov::platform::SettingsStore& store) {
    if (call.method == method::kAudioDevices) {
        result.Success(AudioDevices());
        return true;
    }
    if (call.method == method::kMicrophoneDevice || call.method == method::kSpeakerDevice ||
        call.method == method::kRingDevice) {
        SetDevice(RoleOf(call.method), call.arguments, store, result);
        return true;
    }
    return false;
}

// The ring comes last: left to follow, it follows the speaker applied before
// it. An id no longer listed (the headset unplugged) is refused by the
// engine, which keeps the default.
void ApplyStoredAudioDevices(const zov::platform::SettingsStore& store) {
    for (AudioDeviceRole role :
         {AudioDeviceRole::Microphone, AudioDeviceRole::Speaker, AudioDeviceRole::Ring}) {
        const std::string id = zov::platform::StoredAudioDeviceChoice(store, role);
        if (!id.empty()) ApplyDevice(role, id.c_str());
    }
}

}  // namespace host
