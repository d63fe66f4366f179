#include "channel_contract.h"

#include "build_settings.h"

namespace host {

std::string VersionText() {
    return std::string(zov::kAppVersion) + " (build " + std::to_string(zov::kBuildNumber) + ")";
}

const char* RegistrationStateName(int32_t code) {
    switch (code) {
        case 1:
            return "connecting";
        case 2:
            return "online";
        case 4:
            return "failed";
        default:
            return "offline";
    }
}

const char* CallStateName(int32_t call_state, int32_t transfer_phase) {
    switch (transfer_phase) {
        case 1:
        case 2:
            return "consulting";
        case 3:
            return "consultReady";
        case 4:
            return "transferring";
        case 5:
            return "holding";
        default:
            break;
    }
    switch (call_state) {
        case -1:
            return "idle";
        case 1:
            return "incoming";
        case 7:
        case 8:
            return "connected";
        case 9:
        case 11:
            return "holding";
        case 10:
            return "held";
        case 13:
            return "failed";
        case 14:
        case 19:
            return "idle";
        case 15:
            return "remoteHold";
        default:
            return "progress";
    }
}

}  // namespace host
