// The engine's one process-wide state record and the helpers every concern
// shares. Internal to host/sip.
#pragma once

#include <linphone/core.h>

#include <cstdint>
#include <string>
#include <vector>

#include "finished_call.h"
#include "zov_sip.h"

// One audio device as the engine last listed it for a direction.
struct ListedAudioDevice {
    std::string id;
    std::string name;
};

struct SipEngineState {
    int32_t pending_call_error = ZOV_SIP_CALL_ERROR_NONE;
    std::string consult_destination;
    std::vector<FinishedCall> finished_calls;
    LinphoneCore* core = nullptr;
    LinphoneAccount* account = nullptr;
    LinphoneAuthInfo* auth_info = nullptr;
    LinphoneCall* transfer_origin = nullptr;
    LinphoneCall* consult_call = nullptr;
    int32_t transfer_phase = ZOV_SIP_TRANSFER_IDLE;
    bool resume_origin = false;
    bool transfer_succeeded = false;
    int64_t transfer_deadline = 0;
    // While transferring: when the consultation call was seen ended, 0 before.
    int64_t consult_ended_at = 0;
    // In a blind transfer: the transferee has answered the request (its
    // first progress report came), so the longer deadline runs.
    bool transfer_answered = false;
    int64_t transfer_started_at = 0;
    // DTMF digits keyed in faster than liblinphone sends them, and the call
    // they are meant for (one reference held while any wait).
    std::string pending_dtmf;
    LinphoneCall* dtmf_call = nullptr;
    // Digits that were accepted but dropped unsent, until the pump takes
    // them, and the text the last take handed out.
    std::string failed_dtmf;
    std::string taken_failed_dtmf;
    // Per direction, capture first: the devices of the last listing (what
    // the listed id and name functions read) and the chosen device's id,
    // empty while liblinphone's own default is in use.
    std::vector<ListedAudioDevice> listed_devices[2];
    std::string chosen_device[2];
    // The output device incoming calls ring on; empty: the speaker's.
    std::string ring_device;
    // Incoming calls that would ring are declined as busy.
    bool do_not_disturb = false;
};

// Statically allocated; lives until the process exits.
extern SipEngineState g_engine;

// The one call every call operation acts on; null when there is none.
LinphoneCall* current_call();

// Error, End and Released all mean the call is over.
bool call_has_ended(const LinphoneCall* call);

// Non-null, non-empty, and only ZOV_SIP_DIALABLE_CHARACTERS.
bool is_valid_extension(const char* text);

// The engine allows one call, two during an attended transfer. liblinphone
// is given one more than that: with its own limit reached it crashes on an
// incoming REFER and never delivers an INVITE that replaces a call, so the
// engine enforces its limit itself (see on_call_state_changed).
int engine_call_limit();
void apply_call_limit();

// For checking, when compiled, that a code the engine passes through from
// liblinphone has the value its name in zov_sip.h gives it.
constexpr bool codes_agree(int engine_code, int liblinphone_code) {
    return engine_code == liblinphone_code;
}

// Monotonic nanoseconds, used for the transfer deadlines.
int64_t monotonic_now_ns();

// Callbacks registered with the core at start.
void on_call_state_changed(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                           const char* message);
void on_transfer_state_changed(LinphoneCore* core, LinphoneCall* transferred,
                               LinphoneCallState state);

// The device listing and choice do not outlive the core.
void forget_audio_devices();

// The extension `digits` at the account's server; null without an account.
// The caller releases it.
LinphoneAddress* extension_address(const char* digits);
LinphoneCall* invite_extension(const char* digits);
void supervise_transfer();
void reset_transfer();

// Hands waiting DTMF digits to liblinphone once it has sent the previous
// ones; when their call is no longer the current one, or liblinphone refuses
// them, drops them as failed (nonzero result).
int32_t send_pending_dtmf();
void drop_pending_dtmf();
