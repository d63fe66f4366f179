// The SIP engine's flat C interface: one process-wide engine over liblinphone,
// driven only from the host's UI thread.
//
// Results: 0 success; -1 refused with nothing changed; -2 and -3 as named per
// function; any other value is a liblinphone status passed through. The four
// functions that report a state or a call's failure answer the codes named in
// sip_engine_codes.h instead. Booleans are one byte, nonzero meaning true.
// Strings in are NUL-terminated UTF-8 and copied when kept; strings out are
// never null (empty for "none"), owned by liblinphone or static, and valid
// until the next engine call.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "sip_engine_codes.h"

#if defined(_WIN32)
#define ZOV_SIP_EXPORT __declspec(dllexport)
#else
#define ZOV_SIP_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Lifecycle. Start: 0 started (or already started), -2 a grammar file is
// missing, -1 the core cannot be created or started.
ZOV_SIP_EXPORT int32_t zov_sip_start(void);
ZOV_SIP_EXPORT void zov_sip_stop(void);
ZOV_SIP_EXPORT void zov_sip_iterate(void);

// Registration of the one extension on kSipDomain.
ZOV_SIP_EXPORT int32_t zov_sip_register(const char* extension, const char* password);
ZOV_SIP_EXPORT int32_t zov_sip_set_registration_enabled(bool enabled);
// A zov_sip_registration_code.
ZOV_SIP_EXPORT int32_t zov_sip_registration_state(void);

// The current call.
ZOV_SIP_EXPORT int32_t zov_sip_call(const char* destination);
ZOV_SIP_EXPORT int32_t zov_sip_answer(void);
ZOV_SIP_EXPORT int32_t zov_sip_hangup(void);
ZOV_SIP_EXPORT int32_t zov_sip_hold(bool hold);
// A zov_sip_call_state_code.
ZOV_SIP_EXPORT int32_t zov_sip_call_state(void);
ZOV_SIP_EXPORT const char* zov_sip_call_peer(void);
// A zov_sip_call_error_code or a SIP response code, once per failure.
ZOV_SIP_EXPORT int32_t zov_sip_take_call_error(void);

// Inside the current call. DTMF: one of 0-9 * # A-D, sent out of band (RFC
// 4733) while the call carries audio (connected, or held by the other side);
// -1 otherwise. Mute: the microphone of the current call, kept while it is
// held and resumed; -1 when there is no live call. Reads false without one.
ZOV_SIP_EXPORT int32_t zov_sip_send_dtmf(char digit);
ZOV_SIP_EXPORT int32_t zov_sip_set_microphone_muted(bool muted);
ZOV_SIP_EXPORT bool zov_sip_microphone_muted(void);
// The digits zov_sip_send_dtmf accepted (answered 0) that were dropped before
// liblinphone took them, because their call ended or stopped being the
// current one or liblinphone refused them: in the order keyed in, each once;
// "" when none since the last take.
ZOV_SIP_EXPORT const char* zov_sip_take_failed_dtmf(void);

// Attended transfer.
ZOV_SIP_EXPORT int32_t zov_sip_consult(const char* destination);
ZOV_SIP_EXPORT int32_t zov_sip_complete_transfer(void);
ZOV_SIP_EXPORT int32_t zov_sip_cancel_transfer(void);
// Blind transfer: the current call (talking or held by us) handed to the
// destination without consulting it. 0: the request is sent (phase BLIND);
// -1: refused (no such call, a transfer under way, an invalid destination);
// other: liblinphone's status of the request, nothing changed.
ZOV_SIP_EXPORT int32_t zov_sip_transfer(const char* destination);
// A zov_sip_transfer_phase_code.
ZOV_SIP_EXPORT int32_t zov_sip_transfer_phase(void);

// Audio devices and gains (dB, ZOV_SIP_LOWEST_GAIN_DB to ZOV_SIP_HIGHEST_GAIN_DB).
ZOV_SIP_EXPORT const char* zov_sip_audio_device(bool input);
ZOV_SIP_EXPORT double zov_sip_audio_gain(bool microphone);
ZOV_SIP_EXPORT int32_t zov_sip_set_audio_gain(bool microphone, double gain);

// Audio device choice, per direction (input = capture). Listing takes a new
// snapshot of liblinphone's devices and returns how many there are (0 while
// stopped); the id and name at an index read that snapshot ("" out of range).
// Setting applies the device with that id at once, to the current calls and
// the next ones: 0 applied; -1 refused (engine stopped, id null or not one of
// that direction's devices). The id "" is liblinphone's default device; the
// choice reads back "" for it and while stopped. A pseudo-device that only
// routes to the system's default (ALSA's "default") is neither listed nor
// taken: "" is the one way to choose the default.
ZOV_SIP_EXPORT int32_t zov_sip_list_audio_devices(bool input);
ZOV_SIP_EXPORT const char* zov_sip_listed_audio_device_id(bool input, int32_t index);
ZOV_SIP_EXPORT const char* zov_sip_listed_audio_device_name(bool input, int32_t index);
ZOV_SIP_EXPORT int32_t zov_sip_set_audio_device(bool input, const char* id);
ZOV_SIP_EXPORT const char* zov_sip_audio_device_choice(bool input);

// The output device incoming calls ring on: the id of a listed output device,
// or "" to ring where the calls are heard (the speaker chosen, or the
// default). Unknown ids are refused (-1) and change nothing; the choice lasts
// until the engine stops and reads back "" while stopped.
// zov_sip_ring_device is the device id liblinphone rings on now.
ZOV_SIP_EXPORT int32_t zov_sip_set_ring_device(const char* id);
ZOV_SIP_EXPORT const char* zov_sip_ring_device_choice(void);
ZOV_SIP_EXPORT const char* zov_sip_ring_device(void);

// Do not disturb: while on (nonzero), the extension stays registered and
// every incoming call that would ring is declined as busy (486) at once, so
// the provider's forward-on-busy or voicemail takes it; each is handed out as
// a finished incoming call, not answered. Calls placed from here, and an
// INVITE that replaces our own call, go on as usual. The choice lasts until
// the engine stops, and is refused (-1) while no engine runs.
// zov_sip_do_not_disturb reads it back; false while stopped.
ZOV_SIP_EXPORT int32_t zov_sip_set_do_not_disturb(bool on);
ZOV_SIP_EXPORT bool zov_sip_do_not_disturb(void);

#ifdef __cplusplus
}
#endif
