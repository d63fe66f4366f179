#include "linphone_setup.h"

#include <linphone/logging.h>

#include <string_view>

namespace {

// Relative to the runtime folder (see cmake/LinphoneRuntime.cmake).
constexpr char kTopResourcesDir[] = "share";
constexpr char kPluginsDir[] = "lib/mediastreamer/plugins";
constexpr char kSoundsDir[] = "share/sounds/linphone";

}  // namespace

void use_runtime_resources(LinphoneFactory* factory) {
    linphone_factory_set_top_resources_dir(factory, kTopResourcesDir);
    linphone_factory_set_msplugins_dir(factory, kPluginsDir);
    linphone_factory_set_sound_resources_dir(factory, kSoundsDir);
}

void quiet_liblinphone_logs() {
    linphone_logging_service_set_log_level(linphone_logging_service_get(), LinphoneLogLevelError);
}

bool is_allowed_codec(const char* mime_type) {
    if (mime_type == nullptr) return false;
    const std::string_view name = mime_type;
    return name == "PCMU" || name == "GSM";
}

void keep_only_allowed_codecs(LinphoneCore* core) {
    bctbx_list_t* types = linphone_core_get_audio_payload_types(core);
    for (bctbx_list_t* item = types; item != nullptr; item = bctbx_list_next(item)) {
        auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(item));
        linphone_payload_type_enable(type,
                                     is_allowed_codec(linphone_payload_type_get_mime_type(type)));
        linphone_payload_type_unref(type);
    }
    bctbx_list_free(types);
}

void turn_video_off(LinphoneFactory* factory, LinphoneCore* core) {
    linphone_core_enable_video_capture(core, FALSE);
    linphone_core_enable_video_display(core, FALSE);
    LinphoneVideoActivationPolicy* policy =
        linphone_factory_create_video_activation_policy(factory);
    linphone_video_activation_policy_set_automatically_initiate(policy, FALSE);
    linphone_video_activation_policy_set_automatically_accept(policy, FALSE);
    linphone_core_set_video_activation_policy(core, policy);
    linphone_video_activation_policy_unref(policy);
}

void use_random_udp_port_only(LinphoneFactory* factory, LinphoneCore* core) {
    LinphoneTransports* transports = linphone_factory_create_transports(factory);
    linphone_transports_set_udp_port(transports, LC_SIP_TRANSPORT_RANDOM);
    linphone_transports_set_tcp_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_tls_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_core_set_transports(core, transports);
    linphone_transports_unref(transports);
}
