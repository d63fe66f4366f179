#include "local_time_zone.h"

#include <cstdlib>

namespace zov::platform {

// The default zone file of the C library; Qt reads this value of TZ as "the
// system's zone" too, so QTimeZone::systemTimeZone() is unchanged.
constexpr char kSystemZoneFile[] = ":/etc/localtime";

void PinLocalTimeZone() {
    if (std::getenv("TZ") == nullptr) ::setenv("TZ", kSystemZoneFile, 0);
}

}  // namespace zov::platform
