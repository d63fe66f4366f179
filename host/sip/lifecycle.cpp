// Start, stop and iterate: the one liblinphone core of the process.
#include <linphone/core.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine_state.h"
#include "idle_iteration.h"
#include "linphone_setup.h"
#include "pulse_stream_guard.h"
#include "zov_sip.h"

namespace {

// Resource paths resolve against the current directory, which the host sets
// to its own executable's folder before starting the engine.
constexpr char kGrammarsDir[] = "share/belr/grammars/";
// The grammars this liblinphone really loads: vCard while the core starts,
// SDP at the first session description. Without the vCard grammar liblinphone
// aborts the whole process, so its absence must be caught here first.
constexpr const char* kRequiredGrammars[] = {"vcard_grammar", "sdp_grammar"};
constexpr char kRingFile[] = "share/sounds/linphone/rings/oldphone-mono.wav";

// liblinphone refuses to start without an existing data folder, and opens a
// database there. The engine keeps nothing on disk: the folder is private to
// this start, the database lives in memory, and the folder goes at stop.
std::filesystem::path g_scratch_dir;

bool grammar_present(const char* name) {
    std::error_code error;
    // exists() follows symbolic links; a failed test counts as missing.
    return std::filesystem::exists(std::filesystem::path(kGrammarsDir) / name, error);
}

bool make_scratch_dir() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return false;
    std::string pattern = (base / "zov-sip-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    g_scratch_dir = pattern;
    return true;
}

void remove_scratch_dir() {
    if (g_scratch_dir.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(g_scratch_dir, error);
    g_scratch_dir.clear();
}

}  // namespace

extern "C" int32_t zov_sip_start(void) {
    if (g_engine.core != nullptr) return 0;
    for (const char* grammar : kRequiredGrammars) {
        if (!grammar_present(grammar)) return -2;
    }
    if (!make_scratch_dir()) return -1;
    reset_idle_iteration();
    const std::string scratch = g_scratch_dir.string() + "/";

    guard_pulse_stream_release();
    quiet_liblinphone_logs();
    LinphoneFactory* factory = linphone_factory_get();
    use_runtime_resources(factory);
    linphone_factory_set_data_dir(factory, scratch.c_str());
    linphone_factory_set_config_dir(factory, scratch.c_str());

    LinphoneCore* core = linphone_factory_create_core_3(factory, nullptr, nullptr, nullptr);
    if (core == nullptr) {
        remove_scratch_dir();
        return -1;
    }
    LinphoneConfig* config = linphone_core_get_config(core);
    linphone_config_set_string(config, "storage", "uri", ":memory:");
    linphone_config_set_string(config, "storage", "backend", "sqlite3");

    LinphoneCoreCbs* callbacks = linphone_factory_create_core_cbs(factory);
    linphone_core_cbs_set_call_state_changed(callbacks, on_call_state_changed);
    linphone_core_cbs_set_transfer_state_changed(callbacks, on_transfer_state_changed);
    linphone_core_add_callbacks(core, callbacks);
    linphone_core_cbs_unref(callbacks);

    g_engine.core = core;
    apply_call_limit();
    turn_video_off(factory, core);
    use_random_udp_port_only(factory, core);

    if (linphone_core_start(core) != 0) {
        linphone_core_unref(core);
        g_engine.core = nullptr;
        remove_scratch_dir();
        return -1;
    }
    quiet_liblinphone_logs();  // start resets the level
    linphone_core_set_ring(core, kRingFile);
    linphone_core_enable_keep_alive(core, TRUE);
    keep_only_allowed_codecs(core);
    return 0;
}

extern "C" void zov_sip_stop(void) {
    if (g_engine.account != nullptr) {
        linphone_account_unref(g_engine.account);
        g_engine.account = nullptr;
    }
    if (g_engine.auth_info != nullptr) {
        linphone_auth_info_unref(g_engine.auth_info);
        g_engine.auth_info = nullptr;
    }
    if (g_engine.core != nullptr) {
        reset_transfer();
        // With the engine the call goes too, and no panel is left to correct.
        drop_pending_dtmf();
        g_engine.failed_dtmf.clear();
        g_engine.do_not_disturb = false;
        forget_audio_devices();
        linphone_core_stop(g_engine.core);
        linphone_core_unref(g_engine.core);
        g_engine.core = nullptr;
        remove_scratch_dir();
        reset_idle_iteration();
    }
}

namespace {

bool nothing_under_way() {
    return linphone_core_get_calls_nb(g_engine.core) == 0 &&
           g_engine.transfer_phase == ZOV_SIP_TRANSFER_IDLE && g_engine.pending_dtmf.empty() &&
           zov_sip_registration_state() != ZOV_SIP_REGISTRATION_PROGRESS;
}

}  // namespace

extern "C" void zov_sip_iterate(void) {
    if (g_engine.core == nullptr) return;
    if (!may_skip_iteration()) {
        linphone_core_iterate(g_engine.core);
        note_iteration(nothing_under_way());
    }
    supervise_transfer();
    send_pending_dtmf();
}
