#include "peer_phone.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "linphone_setup.h"
#include "pulse_stream_guard.h"

namespace zovpeer {
namespace {

using namespace std::chrono_literals;

// Room for the calls a transfer brings: with its own limit reached
// liblinphone crashes on an incoming REFER and never delivers an INVITE that
// replaces a call. A phone that wants fewer calls refuses them itself.
constexpr int kCoreCallLimit = 4;
constexpr auto kHangupAllDeadline = 3s;
constexpr auto kHangupAllPoll = 10ms;

std::string MakeScratchDir() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::string pattern = (base / "zov-peer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

bool IsOver(LinphoneCallState state) {
    return state == LinphoneCallStateEnd || state == LinphoneCallStateError ||
           state == LinphoneCallStateReleased;
}

const char* RemoteUser(const LinphoneCall* call) {
    const LinphoneAddress* remote =
        linphone_call_get_remote_address(const_cast<LinphoneCall*>(call));
    return remote != nullptr ? linphone_address_get_username(remote) : nullptr;
}

PeerPhone::PeerPhone(PeerSettings settings, PeerEvents events)
    : settings_(std::move(settings)), events_(std::move(events)) {}

PeerPhone::~PeerPhone() { Stop(); }

bool PeerPhone::Start(std::string* error) {
    // liblinphone refuses to start without existing data and config folders;
    // the phone keeps nothing, so they are private to it and go at stop.
    scratchDir_ = MakeScratchDir();
    if (scratchDir_.empty()) {
        *error = "cannot create a temporary folder";
        return false;
    }
    const std::string dataDir = scratchDir_ + "/";

    guard_pulse_stream_release();
    quiet_liblinphone_logs();
    LinphoneFactory* factory = linphone_factory_get();
    use_runtime_resources(factory);
    linphone_factory_set_data_dir(factory, dataDir.c_str());
    linphone_factory_set_config_dir(factory, dataDir.c_str());
    core_ = linphone_factory_create_core_3(factory, nullptr, nullptr, nullptr);
    if (core_ == nullptr) {
        *error = "liblinphone could not create a core";
        return false;
    }
    linphone_config_set_string(linphone_core_get_config(core_), "storage", "uri", ":memory:");

    LinphoneCoreCbs* callbacks = linphone_factory_create_core_cbs(factory);
    linphone_core_cbs_set_call_state_changed(callbacks, &PeerPhone::OnCallState);
    linphone_core_cbs_set_dtmf_received(callbacks, &PeerPhone::OnDtmf);
    linphone_core_cbs_set_account_registration_state_changed(callbacks, &PeerPhone::OnRegistration);
    linphone_core_cbs_set_user_data(callbacks, this);
    linphone_core_add_callbacks(core_, callbacks);
    linphone_core_cbs_unref(callbacks);

    // Other phones on the machine (or in the process) may hold the default
    // RTP port.
    linphone_core_set_audio_port(core_, -1);
    linphone_core_set_max_calls(core_, kCoreCallLimit);
    turn_video_off(factory, core_);
    use_random_udp_port_only(factory, core_);
    // liblinphone loops the file for as long as a call lasts.
    linphone_core_set_use_files(core_, TRUE);
    linphone_core_set_play_file(core_, kVoiceFile);
    if (settings_.noRtpTimeoutSeconds > 0) {
        linphone_core_set_nortp_timeout(core_, settings_.noRtpTimeoutSeconds);
    }

    if (linphone_core_start(core_) != 0) {
        *error = "liblinphone could not start its core";
        return false;
    }
    quiet_liblinphone_logs();
    keep_only_allowed_codecs(core_);
    AddAccount();
    return true;
}

void PeerPhone::AddAccount() {
    LinphoneAddress* identity = linphone_address_new((std::string("sip:") + kProviderHost).c_str());
    linphone_address_set_username(identity, settings_.extension.c_str());
    const std::string server = std::string("sip:") + kProviderHost + ":" +
                               std::to_string(kProviderPort) + ";transport=udp";
    LinphoneAccountParams* params = linphone_core_create_account_params(core_);
    linphone_account_params_set_identity_address(params, identity);
    linphone_account_params_set_server_addr(params, server.c_str());
    linphone_account_params_enable_register(params, TRUE);
    LinphoneAuthInfo* auth =
        linphone_auth_info_new(settings_.extension.c_str(), nullptr, settings_.password.c_str(),
                               nullptr, nullptr, kProviderHost);
    linphone_core_add_auth_info(core_, auth);
    linphone_auth_info_unref(auth);
    account_ = linphone_core_create_account(core_, params);
    linphone_core_add_account(core_, account_);
    linphone_core_set_default_account(core_, account_);
    linphone_account_params_unref(params);
    linphone_address_unref(identity);
}

void PeerPhone::Stop() {
    if (core_ != nullptr) {
        // Calls are ended first: stopping a core with a call up has crashed.
        if (linphone_core_get_calls_nb(core_) > 0) {
            linphone_core_terminate_all_calls(core_);
            const auto deadline = std::chrono::steady_clock::now() + kHangupAllDeadline;
            while (linphone_core_get_calls_nb(core_) > 0 &&
                   std::chrono::steady_clock::now() < deadline) {
                linphone_core_iterate(core_);
                std::this_thread::sleep_for(kHangupAllPoll);
            }
        }
        // Stopping unregisters the account, waiting a bounded time for the
        // provider's answer, so a provider already gone delays it only briefly.
        linphone_core_stop(core_);
        if (events_.stopped) events_.stopped();
        if (account_ != nullptr) linphone_account_unref(account_);
        account_ = nullptr;
        linphone_core_unref(core_);
        core_ = nullptr;
    }
    if (!scratchDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir_, ignored);
        scratchDir_.clear();
    }
}

void PeerPhone::Iterate() {
    if (core_ != nullptr && !offNetwork_) linphone_core_iterate(core_);
}

LinphoneRegistrationState PeerPhone::RegistrationState() const {
    return account_ != nullptr ? linphone_account_get_state(account_) : LinphoneRegistrationNone;
}

bool PeerPhone::Registered() const { return RegistrationState() == LinphoneRegistrationOk; }

LinphoneCall* PeerPhone::Dial(const std::string& extension) {
    if (core_ == nullptr) return nullptr;
    LinphoneAddress* to = linphone_address_new((std::string("sip:") + kProviderHost).c_str());
    // Set apart from the URI, so that '#' (reserved in a URI) is escaped.
    linphone_address_set_username(to, extension.c_str());
    LinphoneCallParams* params = linphone_core_create_call_params(core_, nullptr);
    linphone_call_params_enable_video(params, FALSE);
    LinphoneCall* call = linphone_core_invite_address_with_params(core_, to, params);
    linphone_call_params_unref(params);
    linphone_address_unref(to);
    return call;
}

int PeerPhone::Answer(LinphoneCall* call) {
    if (call == nullptr) return -1;
    LinphoneCallParams* params = linphone_core_create_call_params(core_, call);
    linphone_call_params_enable_video(params, FALSE);
    const int status = linphone_call_accept_with_params(call, params);
    linphone_call_params_unref(params);
    return status;
}

int PeerPhone::Decline(LinphoneCall* call, LinphoneReason reason) {
    return call != nullptr ? linphone_call_decline(call, reason) : -1;
}

int PeerPhone::Hangup(LinphoneCall* call) {
    return call != nullptr ? linphone_call_terminate(call) : -1;
}

int PeerPhone::Hold(LinphoneCall* call) { return call != nullptr ? linphone_call_pause(call) : -1; }

int PeerPhone::Resume(LinphoneCall* call) {
    return call != nullptr ? linphone_call_resume(call) : -1;
}

int PeerPhone::CallCount() const {
    return core_ != nullptr ? linphone_core_get_calls_nb(core_) : 0;
}

int PeerPhone::LiveCalls(const LinphoneCall* besides) const {
    if (core_ == nullptr) return 0;
    int live = 0;
    for (const bctbx_list_t* item = linphone_core_get_calls(core_); item != nullptr;
         item = bctbx_list_next(item)) {
        auto* call = static_cast<LinphoneCall*>(bctbx_list_get_data(item));
        if (call != besides && !IsOver(linphone_call_get_state(call))) ++live;
    }
    return live;
}

LinphoneCall* PeerPhone::FindCall(const char* remoteUser, LinphoneCallState state) const {
    if (core_ == nullptr) return nullptr;
    for (const bctbx_list_t* item = linphone_core_get_calls(core_); item != nullptr;
         item = bctbx_list_next(item)) {
        auto* call = static_cast<LinphoneCall*>(bctbx_list_get_data(item));
        const char* user = RemoteUser(call);
        if (linphone_call_get_state(call) == state && user != nullptr &&
            std::string(user) == remoteUser) {
            return call;
        }
    }
    return nullptr;
}

void PeerPhone::DropOffNetwork() {
    if (core_ != nullptr) linphone_core_set_network_reachable(core_, FALSE);
    offNetwork_ = true;
}

PeerPhone* PeerPhone::Of(LinphoneCore* core) {
    return static_cast<PeerPhone*>(
        linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
}

void PeerPhone::OnCallState(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                            const char*) {
    PeerPhone* self = Of(core);
    if (self != nullptr && self->events_.callState) self->events_.callState(call, state);
}

void PeerPhone::OnDtmf(LinphoneCore* core, LinphoneCall* call, int dtmf) {
    PeerPhone* self = Of(core);
    if (self != nullptr && self->events_.dtmfReceived) {
        self->events_.dtmfReceived(call, static_cast<char>(dtmf));
    }
}

void PeerPhone::OnRegistration(LinphoneCore* core, LinphoneAccount*,
                               LinphoneRegistrationState state, const char* message) {
    PeerPhone* self = Of(core);
    if (self != nullptr && self->events_.registration) self->events_.registration(state, message);
}

}  // namespace zovpeer
