// Makes local-time conversions cheap for the life of the process.
#pragma once

namespace zov::platform {

// With TZ unset, the C library stats the zone file again on every local-time
// conversion, which is most of the cost of loading a long call history. Naming
// that same file in TZ makes the library read it once. A TZ the user set is
// kept. Call before any thread starts, since it changes the environment.
void PinLocalTimeZone();

}  // namespace zov::platform
