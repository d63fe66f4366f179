// Audio devices in use and the two core-wide gains.
#include <linphone/core.h>

#include <cmath>

#include "engine_state.h"
#include "zov_sip.h"

namespace {

constexpr double kMinGainDb = ZOV_SIP_LOWEST_GAIN_DB;
constexpr double kMaxGainDb = ZOV_SIP_HIGHEST_GAIN_DB;

const char* device_name(const LinphoneAudioDevice* device) {
    const char* name = device != nullptr ? linphone_audio_device_get_device_name(device) : nullptr;
    return name != nullptr ? name : "";
}

}  // namespace

extern "C" const char* zov_sip_audio_device(bool input) {
    if (g_engine.core == nullptr) return "";
    if (LinphoneCall* call = current_call()) {
        const LinphoneAudioDevice* device = input ? linphone_call_get_input_audio_device(call)
                                                  : linphone_call_get_output_audio_device(call);
        if (device != nullptr) return device_name(device);
    }
    return device_name(input ? linphone_core_get_default_input_audio_device(g_engine.core)
                             : linphone_core_get_default_output_audio_device(g_engine.core));
}

extern "C" double zov_sip_audio_gain(bool microphone) {
    if (g_engine.core == nullptr) return 0.0;
    return microphone ? linphone_core_get_mic_gain_db(g_engine.core)
                      : linphone_core_get_playback_gain_db(g_engine.core);
}

extern "C" int32_t zov_sip_set_audio_gain(bool microphone, double gain) {
    if (g_engine.core == nullptr || !std::isfinite(gain) || gain < kMinGainDb ||
        gain > kMaxGainDb) {
        return -1;
    }
    const auto narrowed = static_cast<float>(gain);
    if (microphone) {
        linphone_core_set_mic_gain_db(g_engine.core, narrowed);
    } else {
        linphone_core_set_playback_gain_db(g_engine.core, narrowed);
    }
    return 0;
}
