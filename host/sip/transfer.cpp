// Attended and blind transfer.
//
// The attended transfer is a small state machine in `transfer_phase`, moved on by the
// three operations below, by liblinphone's transfer notifications, and by
// supervise_transfer, which runs after every liblinphone iteration:
//
//   idle -> pausing (holding the call, 10 s) -> consulting (calling the
//   consulted party) -> consult ready (it answered) -> transferring (REFER
//   sent, 45 s; once the consultation has ended, 5 s more at most for the
//   transferee's report) -> idle on success;
//   finishing is the way back from any phase between: wait for the
//   consultation call to end and the held call to settle, resume the held
//   call if the engine put it on hold, then reset.
//
// A blind transfer shares the machine's fields and the supervisor but has no
// consultation: idle -> blind (REFER sent; 10 s for the transferee to answer
// it, then 45 s from the request for its report) -> idle. On success the
// supervisor ends our call; on a failure report or a time-out the call stays
// as it was and the failure waits in pending_call_error.
//
// The supervisor only polls call states, never blocks, and may pass through
// several phases in one iteration. The engine holds one reference on each of
// the two calls from the moment it stores it until reset_transfer.
#include <linphone/core.h>

#include "engine_state.h"
#include "idle_iteration.h"
#include "zov_sip.h"

namespace {

constexpr int64_t kPausingTimeoutNs = 10'000'000'000;
constexpr int64_t kTransferTimeoutNs = 45'000'000'000;
// A transferee that has not even answered the REFER within this is taken as
// never answering it: the SIP transaction itself would give up only after
// 32 s, and the user waits with the call in limbo meanwhile.
constexpr int64_t kReferAnswerTimeoutNs = 10'000'000'000;
// The consulted party ends its call with us as it takes the transferee's
// call, and the transferee reports that success separately: over a real
// network (or a busy machine) the report often comes a moment after the
// hang-up. Resuming the held call at the hang-up would cross the report,
// which the transferee then sees refused (491), and leave the held call up.
constexpr int64_t kReportAfterConsultEndedNs = 5'000'000'000;

bool is_talking(LinphoneCallState state) {
    return state == LinphoneCallStateConnected || state == LinphoneCallStateStreamsRunning;
}

bool consult_call_live() {
    return g_engine.consult_call != nullptr && !call_has_ended(g_engine.consult_call);
}

void terminate_unless_ended(LinphoneCall* call) {
    if (call != nullptr && !call_has_ended(call)) linphone_call_terminate(call);
}

// The transferee's report on a blind transfer: progress (it answered the
// REFER and is calling), success, or failure, which keeps our call.
void on_blind_transfer_report(LinphoneCallState state) {
    if (is_talking(state)) {
        g_engine.transfer_succeeded = true;
    } else if (state == LinphoneCallStateError) {
        g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_TRANSFER_REFUSED;
        g_engine.transfer_phase = ZOV_SIP_TRANSFER_IDLE;
    } else if (state == LinphoneCallStateOutgoingProgress && !g_engine.transfer_answered) {
        g_engine.transfer_answered = true;
        g_engine.transfer_deadline = g_engine.transfer_started_at + kTransferTimeoutNs;
    }
}

}  // namespace

void reset_transfer() {
    if (g_engine.consult_call != nullptr) {
        linphone_call_unref(g_engine.consult_call);
        g_engine.consult_call = nullptr;
    }
    if (g_engine.transfer_origin != nullptr) {
        linphone_call_unref(g_engine.transfer_origin);
        g_engine.transfer_origin = nullptr;
    }
    g_engine.consult_destination.clear();
    g_engine.transfer_phase = ZOV_SIP_TRANSFER_IDLE;
    g_engine.transfer_succeeded = false;
    g_engine.consult_ended_at = 0;
    g_engine.transfer_answered = false;
    apply_call_limit();
}

extern "C" int32_t zov_sip_consult(const char* destination) {
    wake_iteration();
    LinphoneCall* call = current_call();
    if (call == nullptr || g_engine.account == nullptr || g_engine.transfer_origin != nullptr ||
        !is_valid_extension(destination)) {
        return -1;
    }
    const LinphoneCallState state = linphone_call_get_state(call);
    if (is_talking(state)) {
        g_engine.resume_origin = true;
        if (linphone_call_pause(call) != 0) return -1;
    } else if (state == LinphoneCallStatePaused) {
        g_engine.resume_origin = false;
    } else {
        return -1;
    }
    g_engine.transfer_origin = linphone_call_ref(call);
    g_engine.consult_destination = destination;
    g_engine.transfer_phase = ZOV_SIP_TRANSFER_PAUSING;
    g_engine.transfer_deadline = monotonic_now_ns() + kPausingTimeoutNs;
    apply_call_limit();
    return 0;
}

extern "C" int32_t zov_sip_complete_transfer(void) {
    if (g_engine.transfer_phase != ZOV_SIP_TRANSFER_CONSULT_READY ||
        g_engine.transfer_origin == nullptr || call_has_ended(g_engine.transfer_origin) ||
        g_engine.consult_call == nullptr ||
        !is_talking(linphone_call_get_state(g_engine.consult_call))) {
        return -1;
    }
    g_engine.transfer_phase = ZOV_SIP_TRANSFER_TRANSFERRING;
    g_engine.transfer_deadline = monotonic_now_ns() + kTransferTimeoutNs;
    const LinphoneStatus status =
        linphone_call_transfer_to_another(g_engine.transfer_origin, g_engine.consult_call);
    if (status != 0) {
        g_engine.transfer_phase = ZOV_SIP_TRANSFER_CONSULT_READY;
        return status;
    }
    return 0;
}

extern "C" int32_t zov_sip_cancel_transfer(void) {
    if (g_engine.transfer_origin == nullptr ||
        g_engine.transfer_phase == ZOV_SIP_TRANSFER_TRANSFERRING)
        return -1;
    if (consult_call_live() && linphone_call_terminate(g_engine.consult_call) != 0) return -1;
    g_engine.transfer_phase = ZOV_SIP_TRANSFER_FINISHING;
    return 0;
}

extern "C" int32_t zov_sip_transfer(const char* destination) {
    wake_iteration();
    LinphoneCall* call = current_call();
    if (call == nullptr || g_engine.transfer_origin != nullptr ||
        !is_valid_extension(destination)) {
        return -1;
    }
    const LinphoneCallState state = linphone_call_get_state(call);
    if (!is_talking(state) && state != LinphoneCallStatePaused) return -1;
    LinphoneAddress* target = extension_address(destination);
    if (target == nullptr) return -1;
    const LinphoneStatus status = linphone_call_transfer_to(call, target);
    linphone_address_unref(target);
    if (status != 0) return status;
    g_engine.transfer_origin = linphone_call_ref(call);
    g_engine.transfer_phase = ZOV_SIP_TRANSFER_BLIND;
    g_engine.transfer_answered = false;
    g_engine.transfer_started_at = monotonic_now_ns();
    g_engine.transfer_deadline = g_engine.transfer_started_at + kReferAnswerTimeoutNs;
    apply_call_limit();
    return 0;
}

extern "C" int32_t zov_sip_transfer_phase(void) {
    return g_engine.core != nullptr ? g_engine.transfer_phase : ZOV_SIP_TRANSFER_IDLE;
}

void on_transfer_state_changed(LinphoneCore*, LinphoneCall* transferred, LinphoneCallState state) {
    if (transferred != g_engine.transfer_origin) return;
    if (g_engine.transfer_phase == ZOV_SIP_TRANSFER_BLIND) {
        on_blind_transfer_report(state);
        return;
    }
    if (g_engine.transfer_phase != ZOV_SIP_TRANSFER_TRANSFERRING) return;
    if (is_talking(state)) {
        g_engine.transfer_succeeded = true;
    } else if (state == LinphoneCallStateError) {
        g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE;
        g_engine.transfer_phase = ZOV_SIP_TRANSFER_CONSULTING;
    }
}

void supervise_transfer() {
    if (g_engine.transfer_origin == nullptr) return;
    if (g_engine.transfer_succeeded) {
        terminate_unless_ended(g_engine.transfer_origin);
        terminate_unless_ended(g_engine.consult_call);
        reset_transfer();
        return;
    }
    if (call_has_ended(g_engine.transfer_origin)) {
        terminate_unless_ended(g_engine.consult_call);
        reset_transfer();
        return;
    }

    int32_t& phase = g_engine.transfer_phase;
    if (phase == ZOV_SIP_TRANSFER_IDLE) {
        // A blind transfer the transferee reported as failed: the call stays.
        reset_transfer();
        return;
    }
    if (phase == ZOV_SIP_TRANSFER_BLIND) {
        if (monotonic_now_ns() >= g_engine.transfer_deadline) {
            g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_TRANSFER_UNANSWERED;
            reset_transfer();
        }
        return;
    }

    const LinphoneCallState held = linphone_call_get_state(g_engine.transfer_origin);

    if ((phase == ZOV_SIP_TRANSFER_PAUSING || phase == ZOV_SIP_TRANSFER_TRANSFERRING) &&
        monotonic_now_ns() >= g_engine.transfer_deadline) {
        g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE;
        phase = g_engine.consult_call != nullptr ? ZOV_SIP_TRANSFER_CONSULTING
                                                 : ZOV_SIP_TRANSFER_FINISHING;
    }
    if (phase == ZOV_SIP_TRANSFER_PAUSING && held == LinphoneCallStatePaused) {
        LinphoneCall* consult = invite_extension(g_engine.consult_destination.c_str());
        if (consult != nullptr) {
            g_engine.consult_call = linphone_call_ref(consult);
            phase = ZOV_SIP_TRANSFER_CONSULTING;
        } else {
            g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE;
            phase = ZOV_SIP_TRANSFER_FINISHING;
        }
    }
    if (phase == ZOV_SIP_TRANSFER_CONSULTING && g_engine.consult_call != nullptr &&
        is_talking(linphone_call_get_state(g_engine.consult_call))) {
        phase = ZOV_SIP_TRANSFER_CONSULT_READY;
    }
    if ((phase == ZOV_SIP_TRANSFER_CONSULTING || phase == ZOV_SIP_TRANSFER_CONSULT_READY ||
         phase == ZOV_SIP_TRANSFER_TRANSFERRING) &&
        !consult_call_live()) {
        const bool transferring = phase == ZOV_SIP_TRANSFER_TRANSFERRING;
        if (transferring && g_engine.consult_ended_at == 0) {
            g_engine.consult_ended_at = monotonic_now_ns();
        } else if (!transferring ||
                   monotonic_now_ns() - g_engine.consult_ended_at >= kReportAfterConsultEndedNs) {
            phase = ZOV_SIP_TRANSFER_FINISHING;
        }
    }
    if (phase == ZOV_SIP_TRANSFER_FINISHING) {
        if (consult_call_live()) return;
        if (held == LinphoneCallStatePausing) return;
        if (g_engine.resume_origin && held == LinphoneCallStatePaused &&
            linphone_call_resume(g_engine.transfer_origin) != 0) {
            g_engine.pending_call_error = ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE;
        }
        reset_transfer();
    }
}
