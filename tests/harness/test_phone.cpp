#include "test_phone.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace zovtest {
namespace {

LinphoneFactory* Factory() {
    static std::once_flag once;
    std::call_once(once, [] {
        LinphoneFactory* factory = linphone_factory_get();
        // The core refuses to start without existing data and config folders;
        // one throwaway folder serves every core in the process.
        static std::string dir = std::filesystem::temp_directory_path().string() + "/zov-harness-" +
                                 std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        linphone_factory_set_data_dir(factory, dir.c_str());
        linphone_factory_set_config_dir(factory, dir.c_str());
    });
    return linphone_factory_get();
}

void Quiet() {
    linphone_logging_service_set_log_level(linphone_logging_service_get(), LinphoneLogLevelError);
}

}  // namespace

TestPhone::TestPhone(const TestExtension& ext, const char* password) {
    LinphoneFactory* factory = Factory();
    Quiet();
    core_ = linphone_factory_create_core_3(factory, nullptr, nullptr, nullptr);
    LinphoneConfig* config = linphone_core_get_config(core_);
    linphone_config_set_string(config, "storage", "uri", ":memory:");

    LinphoneTransports* transports = linphone_factory_create_transports(factory);
    linphone_transports_set_udp_port(transports, LC_SIP_TRANSPORT_RANDOM);
    linphone_transports_set_tcp_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_tls_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_core_set_transports(core_, transports);
    linphone_transports_unref(transports);
    linphone_core_enable_ipv6(core_, FALSE);
    // Every core in the process would otherwise take RTP port 7078.
    linphone_core_set_audio_port(core_, -1);
    linphone_core_set_use_files(core_, TRUE);
    linphone_core_set_play_file(core_, "/usr/share/sounds/linphone/hello8000.wav");
    linphone_core_set_ring(core_, nullptr);
    linphone_core_set_ringback(core_, nullptr);
    linphone_core_enable_video_capture(core_, FALSE);
    linphone_core_enable_video_display(core_, FALSE);
    LinphoneVideoActivationPolicy* video = linphone_factory_create_video_activation_policy(factory);
    linphone_video_activation_policy_set_automatically_initiate(video, FALSE);
    linphone_video_activation_policy_set_automatically_accept(video, FALSE);
    linphone_core_set_video_activation_policy(core_, video);
    linphone_video_activation_policy_unref(video);
    // A transferee receives a REFER and a consulted party a Replaces INVITE
    // while another call is up; with one call allowed liblinphone crashes or
    // drops them.
    linphone_core_set_max_calls(core_, 3);
    linphone_core_start(core_);
    Quiet();  // start resets the level

    const std::string identity = std::string("sip:") + ext.user + "@" + kProviderHost;
    const std::string server = std::string("sip:") + kProviderHost + ":" +
                               std::to_string(kProviderPort) + ";transport=udp";
    LinphoneAccountParams* params = linphone_core_create_account_params(core_);
    LinphoneAddress* address = linphone_factory_create_address(factory, identity.c_str());
    linphone_account_params_set_identity_address(params, address);
    linphone_address_unref(address);
    linphone_account_params_set_server_addr(params, server.c_str());
    linphone_account_params_set_register_enabled(params, TRUE);
    LinphoneAuthInfo* auth = linphone_factory_create_auth_info(factory, ext.user, nullptr,
                                                               password ? password : ext.password,
                                                               nullptr, nullptr, kProviderHost);
    linphone_core_add_auth_info(core_, auth);
    linphone_auth_info_unref(auth);
    account_ = linphone_core_create_account(core_, params);
    linphone_account_params_unref(params);
    linphone_core_add_account(core_, account_);
    linphone_core_set_default_account(core_, account_);
}

TestPhone::~TestPhone() {
    for (LinphoneCall* call : dialled_) linphone_call_unref(call);
    linphone_core_terminate_all_calls(core_);
    WaitFor({this}, std::chrono::seconds(2), [&] { return callCount() == 0; });
    linphone_core_stop(core_);
    linphone_account_unref(account_);
    linphone_core_unref(core_);
}

LinphoneRegistrationState TestPhone::registrationState() const {
    return linphone_account_get_state(account_);
}

LinphoneCall* TestPhone::dial(const std::string& user) {
    LinphoneAddress* to = linphone_factory_create_address(
        linphone_factory_get(), (std::string("sip:") + kProviderHost).c_str());
    // Set apart from the URI so that '#' and friends are escaped for us.
    linphone_address_set_username(to, user.c_str());
    LinphoneCallParams* params = linphone_core_create_call_params(core_, nullptr);
    LinphoneCall* call = linphone_core_invite_address_with_params(core_, to, params);
    linphone_call_params_unref(params);
    linphone_address_unref(to);
    if (call != nullptr) dialled_.push_back(linphone_call_ref(call));
    return call;
}

LinphoneCall* TestPhone::findCall(const char* peerUser, LinphoneCallState state) const {
    for (const bctbx_list_t* it = linphone_core_get_calls(core_); it != nullptr; it = it->next) {
        auto* call = static_cast<LinphoneCall*>(it->data);
        const char* user = PeerUser(call);
        if (linphone_call_get_state(call) == state && user != nullptr &&
            std::string(user) == peerUser) {
            return call;
        }
    }
    return nullptr;
}

int TestPhone::callCount() const { return linphone_core_get_calls_nb(core_); }

void TestPhone::dropOffNetwork() { linphone_core_set_network_reachable(core_, FALSE); }

const char* PeerUser(LinphoneCall* call) {
    const LinphoneAddress* remote = linphone_call_get_remote_address(call);
    return remote ? linphone_address_get_username(remote) : nullptr;
}

int ProtocolCode(LinphoneCall* call) {
    const LinphoneErrorInfo* info = linphone_call_get_error_info(call);
    return info ? linphone_error_info_get_protocol_code(info) : 0;
}

}  // namespace zovtest
