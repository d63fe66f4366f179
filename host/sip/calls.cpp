// The current call: place, answer, hang up, hold and resume, observe, and the
// call-state callback that feeds the failure and finished-call outboxes.
#include <linphone/core.h>

#include "engine_state.h"
#include "idle_iteration.h"
#include "zov_sip.h"

// zov_sip_call_state passes liblinphone's state through.
static_assert(codes_agree(ZOV_SIP_CALL_IDLE, LinphoneCallStateIdle));
static_assert(codes_agree(ZOV_SIP_CALL_INCOMING_RECEIVED, LinphoneCallStateIncomingReceived));
static_assert(codes_agree(ZOV_SIP_CALL_PUSH_INCOMING_RECEIVED,
                          LinphoneCallStatePushIncomingReceived));
static_assert(codes_agree(ZOV_SIP_CALL_OUTGOING_INIT, LinphoneCallStateOutgoingInit));
static_assert(codes_agree(ZOV_SIP_CALL_OUTGOING_PROGRESS, LinphoneCallStateOutgoingProgress));
static_assert(codes_agree(ZOV_SIP_CALL_OUTGOING_RINGING, LinphoneCallStateOutgoingRinging));
static_assert(codes_agree(ZOV_SIP_CALL_OUTGOING_EARLY_MEDIA, LinphoneCallStateOutgoingEarlyMedia));
static_assert(codes_agree(ZOV_SIP_CALL_CONNECTED, LinphoneCallStateConnected));
static_assert(codes_agree(ZOV_SIP_CALL_STREAMS_RUNNING, LinphoneCallStateStreamsRunning));
static_assert(codes_agree(ZOV_SIP_CALL_PAUSING, LinphoneCallStatePausing));
static_assert(codes_agree(ZOV_SIP_CALL_PAUSED, LinphoneCallStatePaused));
static_assert(codes_agree(ZOV_SIP_CALL_RESUMING, LinphoneCallStateResuming));
static_assert(codes_agree(ZOV_SIP_CALL_REFERRED, LinphoneCallStateReferred));
static_assert(codes_agree(ZOV_SIP_CALL_ERROR, LinphoneCallStateError));
static_assert(codes_agree(ZOV_SIP_CALL_END, LinphoneCallStateEnd));
static_assert(codes_agree(ZOV_SIP_CALL_PAUSED_BY_REMOTE, LinphoneCallStatePausedByRemote));
static_assert(codes_agree(ZOV_SIP_CALL_UPDATED_BY_REMOTE, LinphoneCallStateUpdatedByRemote));
static_assert(codes_agree(ZOV_SIP_CALL_INCOMING_EARLY_MEDIA, LinphoneCallStateIncomingEarlyMedia));
static_assert(codes_agree(ZOV_SIP_CALL_UPDATING, LinphoneCallStateUpdating));
static_assert(codes_agree(ZOV_SIP_CALL_RELEASED, LinphoneCallStateReleased));
static_assert(codes_agree(ZOV_SIP_CALL_EARLY_UPDATED_BY_REMOTE,
                          LinphoneCallStateEarlyUpdatedByRemote));
static_assert(codes_agree(ZOV_SIP_CALL_EARLY_UPDATING, LinphoneCallStateEarlyUpdating));

namespace {

const char* user_part(const LinphoneAddress* address) {
    const char* user = address != nullptr ? linphone_address_get_username(address) : nullptr;
    return user != nullptr ? user : "";
}

FinishedCall finished_call_from(const LinphoneCallLog* log) {
    FinishedCall record;
    record.peer = user_part(linphone_call_log_get_remote_address(log));
    record.incoming = linphone_call_log_get_dir(log) == LinphoneCallIncoming;
    record.answered = linphone_call_log_get_status(log) == LinphoneCallSuccess;
    record.startedAt = linphone_call_log_get_start_date(log);
    // This liblinphone counts a call that was never answered from its first
    // ring, so a missed call of a few rings came out as seconds of talk.
    record.duration = record.answered ? linphone_call_log_get_duration(log) : 0;
    return record;
}

// Another live call than this one, other than the call this one replaces.
bool another_call_exists(const LinphoneCall* call) {
    LinphoneCall* replaced = linphone_call_get_replaced_call(const_cast<LinphoneCall*>(call));
    for (const bctbx_list_t* item = linphone_core_get_calls(g_engine.core); item != nullptr;
         item = bctbx_list_next(item)) {
        auto* other = static_cast<LinphoneCall*>(bctbx_list_get_data(item));
        if (other != call && other != replaced && !call_has_ended(other)) return true;
    }
    return false;
}

bool should_decline_as_busy(LinphoneCall* call) {
    if (g_engine.transfer_origin != nullptr) {
        return call != g_engine.transfer_origin && call != g_engine.consult_call;
    }
    // One call at a time. An INVITE that replaces our own call (someone
    // completing an attended transfer to us) takes that call's place, even
    // with do not disturb on: it rings nobody, it moves a call we are in.
    if (linphone_call_get_replaced_call(call) != nullptr) return false;
    return g_engine.do_not_disturb || another_call_exists(call);
}

}  // namespace

void on_call_state_changed(LinphoneCore*, LinphoneCall* call, LinphoneCallState state,
                           const char*) {
    switch (state) {
        case LinphoneCallStateIncomingReceived:
            if (should_decline_as_busy(call)) linphone_call_decline(call, LinphoneReasonBusy);
            break;
        case LinphoneCallStateError: {
            const LinphoneErrorInfo* info = linphone_call_get_error_info(call);
            g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE;
            if (info != nullptr) {
                g_engine.pending_call_error = linphone_error_info_get_protocol_code(info);
            }
            break;
        }
        case LinphoneCallStateReleased:
            if (LinphoneCallLog* log = linphone_call_get_call_log(call)) {
                g_engine.finished_calls.push_back(finished_call_from(log));
                // The program keeps its own history; liblinphone's copy of
                // every call would otherwise pile up in its database for as
                // long as the engine runs.
                linphone_core_remove_call_log(g_engine.core, log);
            }
            break;
        default:
            break;
    }
}

LinphoneAddress* extension_address(const char* digits) {
    if (g_engine.account == nullptr) return nullptr;
    const LinphoneAccountParams* account_params = linphone_account_get_params(g_engine.account);
    const LinphoneAddress* server = linphone_account_params_get_server_address(account_params);
    LinphoneAddress* address = server != nullptr ? linphone_address_clone(server) : nullptr;
    if (address != nullptr && linphone_address_set_username(address, digits) != 0) {
        linphone_address_unref(address);
        return nullptr;
    }
    return address;
}

LinphoneCall* invite_extension(const char* digits) {
    LinphoneAddress* target = extension_address(digits);
    LinphoneCallParams* params =
        target != nullptr ? linphone_core_create_call_params(g_engine.core, nullptr) : nullptr;
    if (params == nullptr) {
        if (target != nullptr) linphone_address_unref(target);
        return nullptr;
    }
    // This liblinphone names the account through its proxy configuration; the
    // default one is the engine's account.
    linphone_call_params_set_proxy_config(params,
                                          linphone_core_get_default_proxy_config(g_engine.core));
    linphone_call_params_enable_video(params, FALSE);
    LinphoneCall* call = linphone_core_invite_address_with_params(g_engine.core, target, params);
    linphone_call_params_unref(params);
    linphone_address_unref(target);
    return call;
}

extern "C" int32_t zov_sip_call(const char* destination) {
    wake_iteration();
    if (g_engine.core == nullptr || g_engine.account == nullptr || current_call() != nullptr ||
        zov_sip_registration_state() != ZOV_SIP_REGISTRATION_OK ||
        !is_valid_extension(destination)) {
        return -1;
    }
    return invite_extension(destination) != nullptr ? 0 : -2;
}

extern "C" int32_t zov_sip_answer(void) {
    LinphoneCall* call = current_call();
    if (call == nullptr) return -1;
    LinphoneCallParams* params = linphone_core_create_call_params(g_engine.core, call);
    if (params == nullptr) return -1;
    linphone_call_params_enable_video(params, FALSE);
    const LinphoneStatus status = linphone_call_accept_with_params(call, params);
    linphone_call_params_unref(params);
    return status;
}

extern "C" int32_t zov_sip_hangup(void) {
    if (g_engine.transfer_origin != nullptr) return -1;
    LinphoneCall* call = current_call();
    if (call == nullptr) return -1;
    return linphone_call_terminate(call);
}

extern "C" int32_t zov_sip_hold(bool hold) {
    if (g_engine.transfer_origin != nullptr) return -1;
    LinphoneCall* call = current_call();
    if (call == nullptr) return -1;
    const LinphoneCallState state = linphone_call_get_state(call);
    if (hold) {
        if (state != LinphoneCallStateConnected && state != LinphoneCallStateStreamsRunning) {
            return -1;
        }
        return linphone_call_pause(call);
    }
    if (state != LinphoneCallStatePaused) return -1;
    return linphone_call_resume(call);
}

extern "C" int32_t zov_sip_call_state(void) {
    static IdleReading reading;
    return reading.Get([]() -> int32_t {
        LinphoneCall* call = current_call();
        if (call == nullptr) return ZOV_SIP_CALL_NONE;
        return linphone_call_get_state(call);
    });
}

extern "C" const char* zov_sip_call_peer(void) {
    LinphoneCall* call = current_call();
    return call != nullptr ? user_part(linphone_call_get_remote_address(call)) : "";
}

extern "C" int32_t zov_sip_set_do_not_disturb(bool on) {
    if (g_engine.core == nullptr) return -1;
    g_engine.do_not_disturb = on;
    return 0;
}

extern "C" bool zov_sip_do_not_disturb(void) {
    return g_engine.core != nullptr && g_engine.do_not_disturb;
}

extern "C" int32_t zov_sip_take_call_error(void) {
    const int32_t error = g_engine.pending_call_error;
    g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_NONE;
    return error;
}
