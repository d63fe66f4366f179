// How microphone and speaker levels (decibels, -30.0 to +6.0) are kept in the
// settings store between runs.
//
// A DWORD is unsigned, so a level is stored as its value plus 30: the whole
// range becomes 0 to 36, in whole decibels.
#pragma once

#include <cstdint>
#include <optional>

#include "settings_store.h"

namespace zov::platform {

inline constexpr char kMicrophoneGainValue[] = "MicrophoneGain";
inline constexpr char kSpeakerGainValue[] = "SpeakerGain";

// gain + 30.0 rounded to the nearest whole number, halves away from zero
// (-6.5 gives 24); nothing when that is not a finite number a DWORD can hold.
std::optional<std::uint32_t> StoredLevelFromGain(double gain);

// stored - 30.0 when stored is at most 36; nothing otherwise.
std::optional<double> GainFromStored(std::optional<std::uint32_t> stored);

const char* GainValueName(bool microphone);

// Stores an engine-accepted level; false when it could not be kept.
bool StoreAudioLevel(SettingsStore& store, bool microphone, double gain);

// The level to apply at start, when a valid one is stored.
std::optional<double> StoredAudioLevel(const SettingsStore& store, bool microphone);

}  // namespace zov::platform
