// The friendly name of the system's default audio endpoint, standing in for
// the COM look-up of PKEY_Device_FriendlyName.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zov::platform {

// A sound server on this machine answers in milliseconds; the limit only
// keeps a stuck one from freezing the channel reply.
inline constexpr std::chrono::milliseconds kEndpointLookupBudget{1000};

// The description of the PulseAudio (or PipeWire) server's default source
// (capture) or default sink (render); nothing when no server answers, it has
// no such default, or anything fails. Never starts a server.
std::optional<std::string> DefaultEndpointName(bool capture);

using EndpointLookup = std::function<std::optional<std::string>(bool capture)>;

}  // namespace zov::platform
