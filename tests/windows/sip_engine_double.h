// A stand-in for the SIP engine's C interface, for the Win32 host built
// without liblinphone: the tests set what the engine reports and read what
// the host asked of it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sip_engine_codes.h"

namespace wintest {

struct SipEngineDouble {
    int32_t startResult = 0;
    int32_t registerResult = -1;
    int32_t registrationState = ZOV_SIP_REGISTRATION_NONE;
    // As the engine reports no call.
    int32_t callState = ZOV_SIP_CALL_NONE;
    int32_t transferPhase = ZOV_SIP_TRANSFER_IDLE;
    std::string peer;
    std::string device = "";
    double gains[2] = {0.0, 0.0};  // speaker, microphone
    // (microphone, level) for every accepted zov_sip_set_audio_gain.
    std::vector<std::pair<bool, double>> gainsSet;
    int starts = 0;
    int stops = 0;
    int iterations = 0;
};

// The process's one engine; assign {} to reset it.
SipEngineDouble& Engine();

}  // namespace wintest
