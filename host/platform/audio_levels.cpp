#include "audio_levels.h"

#include <cmath>
#include <limits>

#include "sip_engine_codes.h"

namespace zov::platform {
namespace {

constexpr double kStoredOffset = -ZOV_SIP_LOWEST_GAIN_DB;
constexpr auto kHighestStoredLevel =
    static_cast<std::uint32_t>(ZOV_SIP_HIGHEST_GAIN_DB + kStoredOffset);

}  // namespace

std::optional<std::uint32_t> StoredLevelFromGain(double gain) {
    const double rounded = std::round(gain + kStoredOffset);
    if (!std::isfinite(rounded) || rounded < 0.0 ||
        rounded > double(std::numeric_limits<std::uint32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(rounded);
}

std::optional<double> GainFromStored(std::optional<std::uint32_t> stored) {
    if (!stored || *stored > kHighestStoredLevel) return std::nullopt;
    return double(*stored) - kStoredOffset;
}

const char* GainValueName(bool microphone) {
    return microphone ? kMicrophoneGainValue : kSpeakerGainValue;
}

bool StoreAudioLevel(SettingsStore& store, bool microphone, double gain) {
    const std::optional<std::uint32_t> level = StoredLevelFromGain(gain);
    return level && store.WriteNumber(GainValueName(microphone), *level);
}

std::optional<double> StoredAudioLevel(const SettingsStore& store, bool microphone) {
    return GainFromStored(store.ReadNumber(GainValueName(microphone)));
}

}  // namespace zov::platform
