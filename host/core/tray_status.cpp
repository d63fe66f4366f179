#include "tray_status.h"

#include "build_settings.h"
#include "missed_calls_look.h"
#include "registration_look.h"

namespace host {

namespace look = zov::registration_look;

TrayStatus TrayStatusFor(RegistrationState registration, std::string_view extension,
                         bool doNotDisturb, int32_t missedCalls) {
    // Connecting and online as the channel names the codes; everything else
    // shows as offline (failed included, as on the chip).
    const bool online = registration == RegistrationState::Ok;
    const char* label = online ? (doNotDisturb ? look::kDoNotDisturbLabel : look::kOnlineLabel)
                        : registration == RegistrationState::Progress ? look::kConnectingLabel
                                                                      : look::kOfflineLabel;
    constexpr std::string_view kSeparator = " · ";
    std::string tooltip = zov::kProductName;
    if (!extension.empty()) {
        tooltip.append(kSeparator).append(look::kExtensionWord).append(" ").append(extension);
    }
    tooltip.append(kSeparator).append(label);
    if (missedCalls > 0)
        tooltip.append(kSeparator).append(zov::missed_calls_look::CountText(missedCalls));
    return {tooltip, look::DotColour(online, doNotDisturb)};
}

std::optional<TrayStatus> TrayStatusFollower::StatusIfChanged(RegistrationState registration,
                                                              std::string_view extension,
                                                              bool doNotDisturb,
                                                              int32_t missedCalls) {
    if (followed_ && registration == registration_ && extension == extension_ &&
        doNotDisturb == doNotDisturb_ && missedCalls == missedCalls_) {
        return {};
    }
    followed_ = true;
    registration_ = registration;
    extension_ = extension;
    doNotDisturb_ = doNotDisturb;
    missedCalls_ = missedCalls;
    return TrayStatusFor(registration, extension, doNotDisturb, missedCalls);
}

}  // namespace host
