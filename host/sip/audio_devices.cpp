// Which microphone and speaker the calls use, and which output device an
// incoming call rings on: liblinphone's devices of each direction, and the
// user's choice among them.
//
// The choice goes to liblinphone twice: as the core's default, which the
// next calls take, and to the calls already up, which would otherwise keep
// the device they started with until they end.
#include <linphone/core.h>

#include <string_view>

#include "engine_state.h"
#include "zov_sip.h"

namespace {

std::size_t direction(bool input) { return input ? 0 : 1; }

bool serves(const LinphoneAudioDevice* device, bool input) {
    return linphone_audio_device_has_capability(
        device, input ? LinphoneAudioDeviceCapabilityRecord : LinphoneAudioDeviceCapabilityPlay);
}

const char* text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// ALSA's "default" PCM is no device of its own but the route to the sound
// system's default device (PulseAudio's, where it runs), which the empty id
// already chooses: offered too, the default would show twice.
bool is_default_route(const LinphoneAudioDevice* device) {
    const std::string_view driver = text_or_empty(linphone_audio_device_get_driver_name(device));
    const std::string_view name = text_or_empty(linphone_audio_device_get_device_name(device));
    return driver == "ALSA" && name == "default";
}

// The list and every device in it are the caller's: freed on every path.
class DeviceList {
public:
    DeviceList() : list_(linphone_core_get_extended_audio_devices(g_engine.core)) {}
    ~DeviceList() {
        bctbx_list_free_with_data(
            list_, reinterpret_cast<bctbx_list_free_func>(linphone_audio_device_unref));
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    template <typename Visit>
    void each(bool input, Visit&& visit) const {
        for (const bctbx_list_t* item = list_; item != nullptr; item = item->next) {
            auto* device = static_cast<LinphoneAudioDevice*>(item->data);
            if (serves(device, input) && !is_default_route(device)) visit(device);
        }
    }

private:
    bctbx_list_t* list_;
};

const ListedAudioDevice* listed(bool input, int32_t index) {
    const auto& devices = g_engine.listed_devices[direction(input)];
    if (index < 0 || static_cast<std::size_t>(index) >= devices.size()) return nullptr;
    return &devices[static_cast<std::size_t>(index)];
}

// liblinphone's own pick: the sound card manager's default for the direction.
LinphoneAudioDevice* default_device(bool input) {
    if (input) {
        linphone_core_set_capture_device(g_engine.core, nullptr);
        return const_cast<LinphoneAudioDevice*>(
            linphone_core_get_default_input_audio_device(g_engine.core));
    }
    linphone_core_set_playback_device(g_engine.core, nullptr);
    return const_cast<LinphoneAudioDevice*>(
        linphone_core_get_default_output_audio_device(g_engine.core));
}

void use_device(bool input, LinphoneAudioDevice* device) {
    if (input) {
        linphone_core_set_default_input_audio_device(g_engine.core, device);
    } else {
        linphone_core_set_default_output_audio_device(g_engine.core, device);
    }
}

void use_in_calls(bool input, LinphoneAudioDevice* device) {
    if (device == nullptr || linphone_core_get_calls_nb(g_engine.core) == 0) return;
    if (input) {
        linphone_core_set_input_audio_device(g_engine.core, device);
    } else {
        linphone_core_set_output_audio_device(g_engine.core, device);
    }
}

// The ring goes where the user chose, or else where the calls are heard.
// liblinphone keeps the ringer's card apart from the playback card but may
// move it with the default output, so it is set again after every speaker
// choice.
void apply_ring_device() {
    std::string id = g_engine.ring_device;
    if (id.empty()) id = g_engine.chosen_device[direction(false)];
    if (id.empty()) {
        const LinphoneAudioDevice* speaker =
            linphone_core_get_default_output_audio_device(g_engine.core);
        if (speaker != nullptr) id = text_or_empty(linphone_audio_device_get_id(speaker));
    }
    if (!id.empty()) linphone_core_set_ringer_device(g_engine.core, id.c_str());
}

bool lists_output(std::string_view id) {
    bool found = false;
    DeviceList().each(false, [&](const LinphoneAudioDevice* device) {
        found = found || id == text_or_empty(linphone_audio_device_get_id(device));
    });
    return found;
}

}  // namespace

void forget_audio_devices() {
    g_engine.ring_device.clear();
    for (bool input : {true, false}) {
        g_engine.listed_devices[direction(input)].clear();
        g_engine.chosen_device[direction(input)].clear();
    }
}

extern "C" int32_t zov_sip_list_audio_devices(bool input) {
    auto& devices = g_engine.listed_devices[direction(input)];
    devices.clear();
    if (g_engine.core == nullptr) return 0;
    DeviceList().each(input, [&devices](const LinphoneAudioDevice* device) {
        devices.push_back({text_or_empty(linphone_audio_device_get_id(device)),
                           text_or_empty(linphone_audio_device_get_device_name(device))});
    });
    return static_cast<int32_t>(devices.size());
}

extern "C" const char* zov_sip_listed_audio_device_id(bool input, int32_t index) {
    const ListedAudioDevice* device = listed(input, index);
    return device != nullptr ? device->id.c_str() : "";
}

extern "C" const char* zov_sip_listed_audio_device_name(bool input, int32_t index) {
    const ListedAudioDevice* device = listed(input, index);
    return device != nullptr ? device->name.c_str() : "";
}

extern "C" int32_t zov_sip_set_audio_device(bool input, const char* id) {
    if (g_engine.core == nullptr || id == nullptr) return -1;
    const std::string_view wanted = id;
    if (wanted.empty()) {
        use_in_calls(input, default_device(input));
        g_engine.chosen_device[direction(input)].clear();
        if (!input) apply_ring_device();
        return 0;
    }
    bool found = false;
    DeviceList().each(input, [&](LinphoneAudioDevice* device) {
        if (found || wanted != text_or_empty(linphone_audio_device_get_id(device))) return;
        found = true;
        use_device(input, device);
        use_in_calls(input, device);
    });
    if (!found) return -1;
    g_engine.chosen_device[direction(input)] = wanted;
    if (!input) apply_ring_device();
    return 0;
}

extern "C" int32_t zov_sip_set_ring_device(const char* id) {
    if (g_engine.core == nullptr || id == nullptr) return -1;
    const std::string_view wanted = id;
    if (!wanted.empty() && !lists_output(wanted)) return -1;
    g_engine.ring_device = wanted;
    apply_ring_device();
    return 0;
}

extern "C" const char* zov_sip_ring_device_choice(void) {
    if (g_engine.core == nullptr) return "";
    return g_engine.ring_device.c_str();
}

extern "C" const char* zov_sip_ring_device(void) {
    if (g_engine.core == nullptr) return "";
    return text_or_empty(linphone_core_get_ringer_device(g_engine.core));
}

extern "C" const char* zov_sip_audio_device_choice(bool input) {
    if (g_engine.core == nullptr) return "";
    return g_engine.chosen_device[direction(input)].c_str();
}
