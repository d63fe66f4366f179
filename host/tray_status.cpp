#include "tray_status.h"

#include "registration_look.h"
#include "tray_icon.h"

namespace host {

namespace look = zov::registration_look;

TrayStatus TrayStatusFor(int32_t registrationCode, std::string_view extension) {
    // The registration codes as the channel names them: 1 connecting,
    // 2 online, everything else offline (failed included, as on the chip).
    const char* label = look::kOfflineLabel;
    const char* colour = look::kOfflineColour;
    if (registrationCode == 2) {
        label = look::kOnlineLabel;
        colour = look::kOnlineColour;
    } else if (registrationCode == 1) {
        label = look::kConnectingLabel;
        colour = look::kConnectingColour;
    }
    constexpr std::string_view kSeparator = " · ";
    std::string tooltip = kTrayTooltip;
    if (!extension.empty()) {
        tooltip.append(kSeparator).append(look::kExtensionWord).append(" ").append(extension);
    }
    tooltip.append(kSeparator).append(label);
    return {tooltip, colour};
}

}  // namespace host
