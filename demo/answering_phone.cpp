#include "answering_phone.h"

#include <linphone/logging.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

namespace demo {
namespace {

using namespace std::chrono_literals;

constexpr char kProviderHost[] = "127.0.0.1";
constexpr char kProviderServer[] = "sip:127.0.0.1:5060;transport=udp";
constexpr char kTopResourcesDir[] = "share";
constexpr char kPluginsDir[] = "lib/mediastreamer/plugins";
constexpr char kSoundsDir[] = "share/sounds/linphone";
constexpr char kVoiceFile[] = "share/sounds/linphone/hello8000.wav";
constexpr auto kHangupAllDeadline = 3s;
// Room for the calls a transfer brings: liblinphone crashes on an incoming
// REFER and never delivers an INVITE that replaces a call when its own limit
// is reached, so the one-call rule is enforced here instead.
constexpr int kCoreCallLimit = 4;

bool IsOver(LinphoneCallState state) {
    return state == LinphoneCallStateEnd || state == LinphoneCallStateError ||
           state == LinphoneCallStateReleased;
}

std::string PartyOf(LinphoneCall* call) {
    const LinphoneAddress* address = linphone_call_get_remote_address(call);
    if (address == nullptr) return "an unknown caller";
    if (const char* user = linphone_address_get_username(address); user != nullptr && *user) {
        return user;
    }
    char* uri = linphone_address_as_string_uri_only(address);
    std::string text = uri != nullptr ? uri : "an unknown caller";
    bctbx_free(uri);
    return text;
}

std::string Seconds(int seconds) { return std::to_string(seconds) + " s"; }

void QuietLogs() {
    // liblinphone's default handler prints every SIP message; the demo's own
    // lines are what a user reads.
    linphone_logging_service_set_log_level(linphone_logging_service_get(), LinphoneLogLevelError);
}

}  // namespace

AnsweringPhone::AnsweringPhone(DemoOptions options) : options_(std::move(options)) {}

AnsweringPhone::~AnsweringPhone() { Stop(); }

bool AnsweringPhone::Start(std::string* error) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zov-demo-peer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        *error = "cannot create a temporary folder";
        return false;
    }
    scratchDir_ = pattern;
    const std::string dataDir = scratchDir_ + "/";

    QuietLogs();
    LinphoneFactory* factory = linphone_factory_get();
    linphone_factory_set_top_resources_dir(factory, kTopResourcesDir);
    linphone_factory_set_msplugins_dir(factory, kPluginsDir);
    linphone_factory_set_sound_resources_dir(factory, kSoundsDir);
    linphone_factory_set_data_dir(factory, dataDir.c_str());
    linphone_factory_set_config_dir(factory, dataDir.c_str());
    core_ = linphone_factory_create_core_3(factory, nullptr, nullptr, nullptr);
    if (core_ == nullptr) {
        *error = "liblinphone could not create a core";
        return false;
    }
    linphone_config_set_string(linphone_core_get_config(core_), "storage", "uri", ":memory:");

    LinphoneCoreCbs* callbacks = linphone_factory_create_core_cbs(factory);
    linphone_core_cbs_set_call_state_changed(callbacks, &AnsweringPhone::OnCallState);
    linphone_core_cbs_set_dtmf_received(callbacks, &AnsweringPhone::OnDtmf);
    linphone_core_cbs_set_account_registration_state_changed(callbacks,
                                                             &AnsweringPhone::OnRegistration);
    linphone_core_cbs_set_user_data(callbacks, this);
    linphone_core_add_callbacks(core_, callbacks);
    linphone_core_cbs_unref(callbacks);

    // The softphone runs on the same machine and may take the default ports.
    linphone_core_set_audio_port(core_, -1);
    linphone_core_set_max_calls(core_, kCoreCallLimit);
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
    // The voice is the peer's microphone, so the demo needs no sound card;
    // liblinphone loops the file for as long as the call lasts.
    linphone_core_set_use_files(core_, TRUE);
    linphone_core_set_play_file(core_, kVoiceFile);
    // A softphone without audio devices sends no RTP at all; its calls must
    // still last until the caller or the time limit ends them.
    linphone_core_set_nortp_timeout(core_, options_.hangupSeconds + 60);

    if (linphone_core_start(core_) != 0) {
        *error = "liblinphone could not start its core";
        return false;
    }
    QuietLogs();  // start resets the level

    bctbx_list_t* types = linphone_core_get_audio_payload_types(core_);
    for (bctbx_list_t* item = types; item != nullptr; item = bctbx_list_next(item)) {
        auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(item));
        const std::string mime = linphone_payload_type_get_mime_type(type);
        linphone_payload_type_enable(type, mime == "PCMU" || mime == "GSM");
        linphone_payload_type_unref(type);
    }
    bctbx_list_free(types);

    LinphoneAddress* identity = linphone_address_new((std::string("sip:") + kProviderHost).c_str());
    linphone_address_set_username(identity, options_.extension.c_str());
    LinphoneAccountParams* params = linphone_core_create_account_params(core_);
    linphone_account_params_set_identity_address(params, identity);
    linphone_account_params_set_server_addr(params, kProviderServer);
    linphone_account_params_enable_register(params, TRUE);
    LinphoneAuthInfo* auth =
        linphone_auth_info_new(options_.extension.c_str(), nullptr, options_.password.c_str(),
                               nullptr, nullptr, kProviderHost);
    linphone_core_add_auth_info(core_, auth);
    linphone_auth_info_unref(auth);
    account_ = linphone_core_create_account(core_, params);
    linphone_core_add_account(core_, account_);
    linphone_core_set_default_account(core_, account_);
    linphone_account_params_unref(params);
    linphone_address_unref(identity);
    Report("registering on " + std::string(kProviderHost) + ":5060");
    return true;
}

void AnsweringPhone::Iterate() {
    if (core_ == nullptr) return;
    linphone_core_iterate(core_);

    // Acting on a call can report new states at once, and a report may add
    // to calls_; the calls to act on are collected first.
    const auto now = Clock::now();
    std::vector<LinphoneCall*> toAnswer;
    std::vector<LinphoneCall*> toHangUp;
    for (TrackedCall& tracked : calls_) {
        const LinphoneCallState state = linphone_call_get_state(tracked.call);
        if (tracked.answerDue && now >= tracked.answerAt) {
            tracked.answerDue = false;
            if (state == LinphoneCallStateIncomingReceived) toAnswer.push_back(tracked.call);
        }
        if (tracked.connected && !tracked.endedByUs && !IsOver(state) && now >= tracked.hangupAt) {
            tracked.endedByUs = true;
            toHangUp.push_back(tracked.call);
        }
    }
    for (LinphoneCall* call : toAnswer) {
        LinphoneCallParams* params = linphone_core_create_call_params(core_, call);
        linphone_call_params_enable_video(params, FALSE);
        linphone_call_accept_with_params(call, params);
        linphone_call_params_unref(params);
    }
    for (LinphoneCall* call : toHangUp) linphone_call_terminate(call);
}

void AnsweringPhone::Stop() {
    if (core_ != nullptr) {
        stopping_ = true;
        // Calls are ended first: stopping a core with a call up has crashed.
        if (linphone_core_get_calls_nb(core_) > 0) {
            for (TrackedCall& tracked : calls_) tracked.endedByUs = true;
            linphone_core_terminate_all_calls(core_);
            const auto deadline = Clock::now() + kHangupAllDeadline;
            while (linphone_core_get_calls_nb(core_) > 0 && Clock::now() < deadline) {
                linphone_core_iterate(core_);
                std::this_thread::sleep_for(10ms);
            }
        }
        // Stopping unregisters the account, waiting a bounded time for the
        // provider's answer, so a provider already gone delays it only briefly.
        linphone_core_stop(core_);
        for (TrackedCall& tracked : calls_) linphone_call_unref(tracked.call);
        calls_.clear();
        if (account_ != nullptr) linphone_account_unref(account_);
        account_ = nullptr;
        linphone_core_unref(core_);
        core_ = nullptr;
        Report("stopped");
    }
    if (!scratchDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir_, ignored);
        scratchDir_.clear();
    }
}

void AnsweringPhone::OnCallState(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                                 const char*) {
    auto* self = static_cast<AnsweringPhone*>(
        linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
    if (self != nullptr) self->HandleCallState(call, state);
}

void AnsweringPhone::OnDtmf(LinphoneCore* core, LinphoneCall* call, int dtmf) {
    auto* self = static_cast<AnsweringPhone*>(
        linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
    const TrackedCall* tracked = self != nullptr ? self->Find(call) : nullptr;
    if (tracked == nullptr) return;
    self->Report(tracked->party + " pressed " + std::string(1, static_cast<char>(dtmf)));
}

void AnsweringPhone::OnRegistration(LinphoneCore* core, LinphoneAccount*,
                                    LinphoneRegistrationState state, const char* message) {
    auto* self = static_cast<AnsweringPhone*>(
        linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
    if (self != nullptr) self->HandleRegistration(state, message);
}

void AnsweringPhone::HandleRegistration(LinphoneRegistrationState state, const char* message) {
    const std::string why = message != nullptr && *message ? message : "no answer";
    if (state == LinphoneRegistrationOk && !reportedRegistered_) {
        reportedRegistered_ = true;
        Report("registered on " + std::string(kProviderHost) + ":5060, waiting for calls");
    } else if (state == LinphoneRegistrationFailed) {
        reportedRegistered_ = false;
        Report("registration failed (" + why + "); liblinphone will try again");
    } else if (state == LinphoneRegistrationCleared && reportedRegistered_) {
        reportedRegistered_ = false;
        Report("unregistered");
    }
}

void AnsweringPhone::HandleCallState(LinphoneCall* call, LinphoneCallState state) {
    TrackedCall* tracked = Find(call);
    switch (state) {
        case LinphoneCallStateIncomingReceived:
            HandleIncoming(call);
            break;
        case LinphoneCallStateOutgoingInit: {
            // The only calls this phone places are the ones a transfer asks for.
            TrackedCall outgoing;
            outgoing.call = linphone_call_ref(call);
            outgoing.party = PartyOf(call);
            calls_.push_back(outgoing);
            Report("calling " + outgoing.party + ", as a transfer asks");
            break;
        }
        case LinphoneCallStateConnected:
            if (tracked == nullptr) break;
            tracked->connected = true;
            tracked->hangupAt = Clock::now() + std::chrono::seconds(options_.hangupSeconds);
            Report(
                (linphone_call_get_dir(call) == LinphoneCallIncoming ? "answered " : "reached ") +
                tracked->party + ", playing a recorded voice; hanging up in " +
                Seconds(options_.hangupSeconds) + " unless " + tracked->party + " does first");
            break;
        case LinphoneCallStateEnd:
        case LinphoneCallStateError: {
            if (tracked == nullptr) break;
            const int duration = linphone_call_get_duration(call);
            std::string line;
            if (state == LinphoneCallStateError) {
                line = "the call with " + tracked->party + " failed (" +
                       linphone_reason_to_string(linphone_call_get_reason(call)) + ")";
            } else if (tracked->replaced) {
                line = "ended: the call with " + tracked->party + " was replaced by a transfer";
            } else if (!tracked->connected) {
                line = "ended: " + tracked->party + " gave up before the answer";
            } else if (tracked->endedByUs && stopping_) {
                line = "ended: hung up on " + tracked->party + " after " + Seconds(duration) +
                       " because the demo peer is stopping";
            } else if (tracked->endedByUs) {
                line = "ended: hung up on " + tracked->party + " after " + Seconds(duration) +
                       " (the time limit)";
            } else {
                line = "ended: " + tracked->party + " hung up after " + Seconds(duration);
            }
            Report(line);
            break;
        }
        case LinphoneCallStateReleased:
            if (tracked == nullptr) break;
            linphone_call_unref(tracked->call);
            calls_.erase(calls_.begin() + (tracked - calls_.data()));
            break;
        default:
            break;
    }
}

void AnsweringPhone::HandleIncoming(LinphoneCall* call) {
    const std::string party = PartyOf(call);
    // liblinphone accepts a call that replaces one of ours by itself.
    if (LinphoneCall* replaced = linphone_call_get_replaced_call(call); replaced != nullptr) {
        TrackedCall* old = Find(replaced);
        if (old != nullptr) old->replaced = true;
        TrackedCall incoming;
        incoming.call = linphone_call_ref(call);
        incoming.party = party;
        calls_.push_back(incoming);
        Report("incoming call from " + party + ", taking over a call through a transfer");
        return;
    }
    if (stopping_ || LiveCallsOtherThan(call) > 0) {
        Report("declined a call from " + party + ": busy in another call");
        linphone_call_decline(call, LinphoneReasonBusy);
        return;
    }
    TrackedCall incoming;
    incoming.call = linphone_call_ref(call);
    incoming.party = party;
    incoming.answerAt = Clock::now() + std::chrono::seconds(options_.ringSeconds);
    incoming.answerDue = true;
    calls_.push_back(incoming);
    Report("incoming call from " + party + ", answering in " + Seconds(options_.ringSeconds));
}

void AnsweringPhone::Report(const std::string& line) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::printf("%s [%s] %s\n", clock, options_.extension.c_str(), line.c_str());
    std::fflush(stdout);
}

AnsweringPhone::TrackedCall* AnsweringPhone::Find(const LinphoneCall* call) {
    for (TrackedCall& tracked : calls_) {
        if (tracked.call == call) return &tracked;
    }
    return nullptr;
}

int AnsweringPhone::LiveCallsOtherThan(const LinphoneCall* call) const {
    int live = 0;
    for (const bctbx_list_t* item = linphone_core_get_calls(core_); item != nullptr;
         item = bctbx_list_next(item)) {
        auto* other = static_cast<LinphoneCall*>(bctbx_list_get_data(item));
        if (other != call && !IsOver(linphone_call_get_state(other))) ++live;
    }
    return live;
}

}  // namespace demo
