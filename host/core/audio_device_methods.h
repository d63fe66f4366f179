// The channel's audio device methods: "audioDevices" lists each direction's
// devices and the choice in force; "microphoneDevice" and "speakerDevice"
// take a bare text, the id of the device to use ("" for the system's
// default), apply it at once and keep it in the settings store.
#pragma once

#include "method_codec.h"
#include "method_result.h"
#include "settings_store.h"

namespace host {

// Answers the three methods; false (and no answer) for any other.
bool HandleAudioDeviceMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                             zov::platform::SettingsStore& store);

// After each start: the stored choices, since the engine keeps them only in
// memory. A stored device that is gone leaves the default in use, silently.
void ApplyStoredAudioDevices(const zov::platform::SettingsStore& store);

}  // namespace host
