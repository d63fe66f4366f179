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
    };
}

// As for the levels: a refused choice is not stored, and one that applied
// but could not be stored is in force until the engine stops.
void SetDevice(bool microphone, const EncodableValue& argument, zov::platform::SettingsStore& store,
               uiengine::MethodResult& result) {
    const std::string* id = argument.GetIf<std::string>();
    if (id == nullptr || zov_sip_set_audio_device(microphone, id->c_str()) != 0) {
        result.Error(error::kSipCode, error::kSipMessage);
        return;
    }
    if (!zov::platform::StoreAudioDeviceChoice(store, microphone, *id)) {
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
    if (call.method == method::kMicrophoneDevice || call.method == method::kSpeakerDevice) {
        SetDevice(call.method == method::kMicrophoneDevice, call.arguments, store, result);
        return true;
    }
    return false;
}

void ApplyStoredAudioDevices(const zov::platform::SettingsStore& store) {
    for (bool microphone : {true, false}) {
        const std::string id = zov::platform::StoredAudioDeviceChoice(store, microphone);
        if (!id.empty()) zov_sip_set_audio_device(microphone, id.c_str());
    }
}

}  // namespace host
