#include "sip_peer.h"

#include <linphone/logging.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "zov_sip.h"

namespace zovtest {
namespace {

std::vector<SipPeer*>& LivePeers() {
    static std::vector<SipPeer*> peers;
    return peers;
}

std::string MakeScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zov-peer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

SipPeer::SipPeer(const char* user, const char* password) : user_(user) {
    scratch_dir_ = MakeScratchDir();
    LinphoneFactory* factory = linphone_factory_get();
    const std::string dir = scratch_dir_ + "/";
    linphone_factory_set_data_dir(factory, dir.c_str());
    linphone_factory_set_config_dir(factory, dir.c_str());
    linphone_factory_set_top_resources_dir(factory, "share");
    core_ = linphone_factory_create_core_3(factory, nullptr, nullptr, nullptr);
    linphone_config_set_string(linphone_core_get_config(core_), "storage", "uri", ":memory:");

    LinphoneCoreCbs* cbs = linphone_factory_create_core_cbs(factory);
    linphone_core_cbs_set_call_state_changed(cbs, &SipPeer::OnCallState);
    linphone_core_cbs_set_dtmf_received(cbs, &SipPeer::OnDtmf);
    linphone_core_cbs_set_user_data(cbs, this);
    linphone_core_add_callbacks(core_, cbs);
    linphone_core_cbs_unref(cbs);

    // Several cores share one process: each needs its own RTP port, and room
    // for the extra calls a transfer brings (a REFER or a Replaces INVITE).
    linphone_core_set_audio_port(core_, -1);
    linphone_core_set_max_calls(core_, 4);
    linphone_core_enable_video_capture(core_, FALSE);
    linphone_core_enable_video_display(core_, FALSE);
    LinphoneVideoActivationPolicy* policy =
        linphone_factory_create_video_activation_policy(factory);
    linphone_video_activation_policy_set_automatically_initiate(policy, FALSE);
    linphone_video_activation_policy_set_automatically_accept(policy, FALSE);
    linphone_core_set_video_activation_policy(core_, policy);
    linphone_video_activation_policy_unref(policy);
    LinphoneTransports* transports = linphone_factory_create_transports(factory);
    linphone_transports_set_udp_port(transports, LC_SIP_TRANSPORT_RANDOM);
    linphone_transports_set_tcp_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_tls_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_core_set_transports(core_, transports);
    linphone_transports_unref(transports);
    linphone_core_set_use_files(core_, TRUE);
    linphone_core_set_play_file(core_, "share/sounds/linphone/hello8000.wav");
    linphone_core_start(core_);
    linphone_logging_service_set_log_level(linphone_logging_service_get(), LinphoneLogLevelError);

    bctbx_list_t* types = linphone_core_get_audio_payload_types(core_);
    for (bctbx_list_t* item = types; item != nullptr; item = bctbx_list_next(item)) {
        auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(item));
        const std::string mime = linphone_payload_type_get_mime_type(type);
        linphone_payload_type_enable(type, mime == "PCMU" || mime == "GSM");
        linphone_payload_type_unref(type);
    }
    bctbx_list_free(types);

    const std::string identity = std::string("sip:") + user + "@127.0.0.1";
    LinphoneAccountParams* params = linphone_core_create_account_params(core_);
    LinphoneAddress* address = linphone_address_new(identity.c_str());
    linphone_account_params_set_identity_address(params, address);
    linphone_account_params_set_server_addr(params, "sip:127.0.0.1:5060;transport=udp");
    linphone_account_params_enable_register(params, TRUE);
    LinphoneAuthInfo* auth =
        linphone_auth_info_new(user, nullptr, password, nullptr, nullptr, "127.0.0.1");
    linphone_core_add_auth_info(core_, auth);
    linphone_auth_info_unref(auth);
    account_ = linphone_core_create_account(core_, params);
    linphone_core_add_account(core_, account_);
    linphone_core_set_default_account(core_, account_);
    linphone_address_unref(address);
    linphone_account_params_unref(params);

    LivePeers().push_back(this);
}

SipPeer::~SipPeer() {
    auto& peers = LivePeers();
    peers.erase(std::remove(peers.begin(), peers.end(), this), peers.end());
    if (latest_ != nullptr) linphone_call_unref(latest_);
    linphone_core_terminate_all_calls(core_);
    linphone_account_unref(account_);
    linphone_core_stop(core_);
    linphone_core_unref(core_);
    std::error_code error;
    std::filesystem::remove_all(scratch_dir_, error);
}

void SipPeer::OnCallState(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                          const char*) {
    auto* self = static_cast<SipPeer*>(
        linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
    if (self != nullptr) self->Track(call, state);
}

void SipPeer::OnDtmf(LinphoneCore* core, LinphoneCall*, int dtmf) {
    auto* self = static_cast<SipPeer*>(
        linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
    if (self != nullptr) self->digits_.push_back(static_cast<char>(dtmf));
}

void SipPeer::Track(LinphoneCall* call, LinphoneCallState state) {
    if (state == LinphoneCallStateIncomingReceived || state == LinphoneCallStateOutgoingInit) {
        if (latest_ != nullptr) linphone_call_unref(latest_);
        latest_ = linphone_call_ref(call);
        history_.clear();
    }
    if (call == latest_) history_.push_back(state);
    if (state == LinphoneCallStateIncomingReceived) {
        ++incoming_count_;
        // A call that replaces one of ours is accepted by liblinphone itself.
        if (linphone_call_get_replaced_call(call) != nullptr) return;
        if (auto_busy_) {
            linphone_call_notify_ringing(call);
            linphone_call_decline(call, LinphoneReasonBusy);
        } else if (auto_answer_) {
            linphone_call_accept(call);
        }
    }
}

void SipPeer::Iterate() { linphone_core_iterate(core_); }

LinphoneRegistrationState SipPeer::RegistrationState() const {
    return linphone_account_get_state(account_);
}

bool SipPeer::Registered() const { return RegistrationState() == LinphoneRegistrationOk; }

LinphoneCall* SipPeer::Call() const {
    if (latest_ != nullptr && linphone_call_get_state(latest_) != LinphoneCallStateReleased) {
        return latest_;
    }
    return nullptr;
}

int SipPeer::State() const {
    LinphoneCall* call = Call();
    return call != nullptr ? linphone_call_get_state(call) : -1;
}

int SipPeer::LiveCalls() const {
    int live = 0;
    for (const bctbx_list_t* item = linphone_core_get_calls(core_); item != nullptr;
         item = bctbx_list_next(item)) {
        auto* call = static_cast<LinphoneCall*>(bctbx_list_get_data(item));
        const LinphoneCallState state = linphone_call_get_state(call);
        if (state != LinphoneCallStateEnd && state != LinphoneCallStateError &&
            state != LinphoneCallStateReleased) {
            ++live;
        }
    }
    return live;
}

std::string SipPeer::RemoteUser() const {
    LinphoneCall* call = Call();
    if (call == nullptr) return {};
    const char* user = linphone_address_get_username(linphone_call_get_remote_address(call));
    return user != nullptr ? user : "";
}

float SipPeer::ReceivedLevel() const {
    LinphoneCall* call = Call();
    return call != nullptr ? linphone_call_get_play_volume(call) : LINPHONE_VOLUME_DB_LOWEST;
}

bool SipPeer::Dial(const std::string& destination) {
    const std::string uri = "sip:" + destination + "@127.0.0.1";
    LinphoneAddress* address = linphone_core_interpret_url(core_, uri.c_str());
    if (address == nullptr) return false;
    LinphoneCallParams* params = linphone_core_create_call_params(core_, nullptr);
    linphone_call_params_enable_video(params, FALSE);
    LinphoneCall* call = linphone_core_invite_address_with_params(core_, address, params);
    linphone_call_params_unref(params);
    linphone_address_unref(address);
    return call != nullptr;
}

int SipPeer::Answer() { return Call() ? linphone_call_accept(Call()) : -1; }
int SipPeer::Decline(LinphoneReason reason) {
    return Call() ? linphone_call_decline(Call(), reason) : -1;
}
int SipPeer::Hangup() { return Call() ? linphone_call_terminate(Call()) : -1; }
int SipPeer::Hold() { return Call() ? linphone_call_pause(Call()) : -1; }
int SipPeer::Resume() { return Call() ? linphone_call_resume(Call()) : -1; }

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        zov_sip_iterate();
        for (SipPeer* peer : LivePeers()) peer->Iterate();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void IterateFor(std::chrono::milliseconds duration) {
    WaitUntil([] { return false; }, duration);
}

}  // namespace zovtest
