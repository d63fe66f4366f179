// How the chosen microphone and speaker are kept in the settings store, next
// to the levels: the device's id as text, the empty text for the system's
// default device.
#pragma once

#include <string>
#include <string_view>

#include "settings_store.h"

namespace zov::platform {

inline constexpr char kMicrophoneDeviceValue[] = "MicrophoneDevice";
inline constexpr char kSpeakerDeviceValue[] = "SpeakerDevice";

// False when the choice could not be kept.
bool StoreAudioDeviceChoice(SettingsStore& store, bool microphone, std::string_view id);

// The id to apply at start; empty when none is stored (the default device).
std::string StoredAudioDeviceChoice(const SettingsStore& store, bool microphone);

}  // namespace zov::platform
