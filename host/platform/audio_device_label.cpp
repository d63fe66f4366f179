#include "audio_device_label.h"

namespace zov::platform {

std::string AudioDeviceLabel(std::string engineName, bool capture, const EndpointLookup& lookup) {
    if (!engineName.empty() && engineName.find("Default") == std::string::npos) return engineName;
    if (std::optional<std::string> friendly = lookup(capture)) return *std::move(friendly);
    return engineName;
}

}  // namespace zov::platform
