// The device name the settings tab shows for the microphone or the speaker.
#pragma once

#include <string>

#include "default_audio_endpoint.h"

namespace zov::platform {

// The engine's name when it names a specific device: not empty and without
// "Default" (case-sensitive) in it. Otherwise the default endpoint's friendly
// name when the lookup finds one, else the engine's name unchanged.
std::string AudioDeviceLabel(std::string engineName, bool capture,
                             const EndpointLookup& lookup = DefaultEndpointName);

}  // namespace zov::platform
