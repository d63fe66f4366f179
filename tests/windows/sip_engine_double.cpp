#include "sip_engine_double.h"

#include "finished_call.h"
#include "zov_sip.h"

namespace wintest {

SipEngineDouble& Engine() {
    static SipEngineDouble engine;
    return engine;
}

}  // namespace wintest

using wintest::Engine;

extern "C" {

int32_t zov_sip_start(void) {
    ++Engine().starts;
    return Engine().startResult;
}
void zov_sip_stop(void) { ++Engine().stops; }
void zov_sip_iterate(void) { ++Engine().iterations; }
int32_t zov_sip_register(const char*, const char*) { return Engine().registerResult; }
int32_t zov_sip_set_registration_enabled(bool) { return -1; }
int32_t zov_sip_registration_state(void) { return Engine().registrationState; }
int32_t zov_sip_call(const char*) { return -1; }
int32_t zov_sip_answer(void) { return -1; }
int32_t zov_sip_hangup(void) { return -1; }
int32_t zov_sip_hold(bool) { return -1; }
int32_t zov_sip_call_state(void) { return Engine().callState; }
const char* zov_sip_call_peer(void) { return Engine().peer.c_str(); }
int32_t zov_sip_take_call_error(void) { return ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE; }
int32_t zov_sip_send_dtmf(char) { return -1; }
const char* zov_sip_take_failed_dtmf(void) { return ""; }
int32_t zov_sip_set_microphone_muted(bool) { return -1; }
bool zov_sip_microphone_muted(void) { return false; }
int32_t zov_sip_consult(const char*) { return -1; }
int32_t zov_sip_complete_transfer(void) { return -1; }
int32_t zov_sip_cancel_transfer(void) { return -1; }
int32_t zov_sip_transfer(const char*) { return -1; }
int32_t zov_sip_transfer_phase(void) { return Engine().transferPhase; }
const char* zov_sip_audio_device(bool) { return Engine().device.c_str(); }
double zov_sip_audio_gain(bool microphone) { return Engine().gains[microphone ? 1 : 0]; }
int32_t zov_sip_set_audio_gain(bool microphone, double gain) {
    // The engine's own range rule: -30 dB to +6 dB.
    if (!(gain >= -30.0 && gain <= 6.0)) return -1;
    Engine().gains[microphone ? 1 : 0] = gain;
    Engine().gainsSet.emplace_back(microphone, gain);
    return 0;
}

// No devices: the Win32 host's tests do not choose one.
int32_t zov_sip_list_audio_devices(bool) { return 0; }
const char* zov_sip_listed_audio_device_id(bool, int32_t) { return ""; }
const char* zov_sip_listed_audio_device_name(bool, int32_t) { return ""; }
int32_t zov_sip_set_audio_device(bool, const char*) { return -1; }
const char* zov_sip_audio_device_choice(bool) { return ""; }
int32_t zov_sip_set_ring_device(const char*) { return -1; }
const char* zov_sip_ring_device_choice() { return ""; }
const char* zov_sip_ring_device() { return ""; }
int32_t zov_sip_set_do_not_disturb(bool) { return -1; }
bool zov_sip_do_not_disturb() { return false; }

}  // extern "C"

std::vector<FinishedCall> take_finished_calls() { return {}; }
