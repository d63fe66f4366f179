// How the chosen microphone, speaker and ring device are kept in the settings
// store, next to the levels: the device's id as text, the empty text for the
// default (the system's device; for the ring, wherever the calls are heard).
#pragma once

#include <string>
#include <string_view>

#include "settings_store.h"

namespace zov::platform {

enum class AudioDeviceRole { Microphone, Speaker, Ring };

inline constexpr char kMicrophoneDeviceValue[] = "MicrophoneDevice";
inline constexpr char kSpeakerDeviceValue[] = "SpeakerDevice";
inline constexpr char kRingDeviceValue[] = "RingDevice";

// False when the choice could not be kept.
bool StoreAudioDeviceChoice(SettingsStore& store, AudioDeviceRole role, std::string_view id);

// The id to apply at start; empty when none is stored (the default device).
std::string StoredAudioDeviceChoice(const SettingsStore& store, AudioDeviceRole role);

}  // namespace zov::platform
