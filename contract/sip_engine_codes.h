// The codes the SIP engine's functions report (zov_sip.h), in C so that the
// engine's C interface exports them, and named once for every reader: the
// engine returns them, the host turns them into the channel's state names.
//
// The registration and call-state values are liblinphone's own, passed
// through unchanged; the engine checks them against liblinphone's enums when
// it is compiled.
#pragma once

// zov_sip_registration_state(): NONE while no extension is registering
// (none given, switched off, or the engine stopped).
enum zov_sip_registration_code {
    ZOV_SIP_REGISTRATION_NONE = 0,
    ZOV_SIP_REGISTRATION_PROGRESS = 1,
    ZOV_SIP_REGISTRATION_OK = 2,
    ZOV_SIP_REGISTRATION_CLEARED = 3,
    ZOV_SIP_REGISTRATION_FAILED = 4
};

// zov_sip_call_state(): the current call's state, NONE without a call.
enum zov_sip_call_state_code {
    ZOV_SIP_CALL_NONE = -1,
    ZOV_SIP_CALL_IDLE = 0,
    ZOV_SIP_CALL_INCOMING_RECEIVED = 1,
    ZOV_SIP_CALL_PUSH_INCOMING_RECEIVED = 2,
    ZOV_SIP_CALL_OUTGOING_INIT = 3,
    ZOV_SIP_CALL_OUTGOING_PROGRESS = 4,
    ZOV_SIP_CALL_OUTGOING_RINGING = 5,
    ZOV_SIP_CALL_OUTGOING_EARLY_MEDIA = 6,
    ZOV_SIP_CALL_CONNECTED = 7,
    ZOV_SIP_CALL_STREAMS_RUNNING = 8,
    ZOV_SIP_CALL_PAUSING = 9,
    ZOV_SIP_CALL_PAUSED = 10,
    ZOV_SIP_CALL_RESUMING = 11,
    ZOV_SIP_CALL_REFERRED = 12,
    ZOV_SIP_CALL_ERROR = 13,
    ZOV_SIP_CALL_END = 14,
    ZOV_SIP_CALL_PAUSED_BY_REMOTE = 15,
    ZOV_SIP_CALL_UPDATED_BY_REMOTE = 16,
    ZOV_SIP_CALL_INCOMING_EARLY_MEDIA = 17,
    ZOV_SIP_CALL_UPDATING = 18,
    ZOV_SIP_CALL_RELEASED = 19,
    ZOV_SIP_CALL_EARLY_UPDATED_BY_REMOTE = 20,
    ZOV_SIP_CALL_EARLY_UPDATING = 21,
    // The highest code: a new code goes above it and moves it, so the tests
    // that walk every code meet the new one.
    ZOV_SIP_CALL_LAST_CODE = ZOV_SIP_CALL_EARLY_UPDATING
};

// zov_sip_transfer_phase(): the transfer's phase. An attended transfer runs
// from IDLE through PAUSING (holding the call) -> CONSULTING (calling the
// consulted party) -> CONSULT_READY (it answered) -> TRANSFERRING (REFER
// sent) -> IDLE; FINISHING is the way back from any of those four. A blind
// transfer (zov_sip_transfer) has no consultation: IDLE -> BLIND (REFER sent,
// waiting for the transferee's report) -> IDLE, our call ended on success and
// kept on failure.
enum zov_sip_transfer_phase_code {
    ZOV_SIP_TRANSFER_IDLE = 0,
    ZOV_SIP_TRANSFER_PAUSING = 1,
    ZOV_SIP_TRANSFER_CONSULTING = 2,
    ZOV_SIP_TRANSFER_CONSULT_READY = 3,
    ZOV_SIP_TRANSFER_TRANSFERRING = 4,
    ZOV_SIP_TRANSFER_FINISHING = 5,
    ZOV_SIP_TRANSFER_BLIND = 6
};

// zov_sip_take_call_error(): NONE when no call failed since the last take;
// otherwise the failed call's SIP response code, or WITHOUT_RESPONSE (0) for
// a failure that carried none. A blind transfer that failed has codes of its
// own below any SIP response: liblinphone hands on the transferee's report as
// failed or not, without the destination's response code.
enum zov_sip_call_error_code {
    ZOV_SIP_CALL_ERROR_NONE = -1,
    ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE = 0,
    // The transferee reported that the destination did not take the call
    // (busy, unknown, declined); our call goes on.
    ZOV_SIP_CALL_ERROR_TRANSFER_REFUSED = 1,
    // The transferee did not answer the transfer request, or reported no
    // outcome in time; our call goes on.
    ZOV_SIP_CALL_ERROR_TRANSFER_UNANSWERED = 2
};

// zov_sip_set_audio_gain(), the channel's gain methods and the stored levels:
// the range of a gain, in decibels.
#define ZOV_SIP_LOWEST_GAIN_DB (-30.0)
#define ZOV_SIP_HIGHEST_GAIN_DB 6.0

// zov_sip_send_dtmf() and zov_sip_take_failed_dtmf(): the DTMF digits.
#define ZOV_SIP_DTMF_DIGITS "0123456789*#ABCD"

// zov_sip_register()'s extension and the destinations of zov_sip_call(),
// zov_sip_consult() and zov_sip_transfer(): one or more of these. The UI's number fields and the
// contact book hold the same, so whatever they keep can be dialled.
#define ZOV_SIP_DIALABLE_CHARACTERS "0123456789*#+"
