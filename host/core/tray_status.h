// What the tray icon says about the extension: its tooltip, "ZOV Zivez ·
// Ramal 1001 · Conectado", with "· 2 chamadas perdidas" while the UI counts
// missed calls, and the colour of the badge drawn on the icon, from the
// engine's registration code, the extension last registered and whether do
// not disturb is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "channel_contract.h"

namespace host {

struct TrayStatus {
    std::string tooltip;
    // "#RRGGBB".
    std::string badgeColour;

    bool operator==(const TrayStatus&) const = default;
};

// Before any extension was registered the tooltip leaves the extension out.
// Do not disturb shows only while online: offline, no call comes anyway.
TrayStatus TrayStatusFor(RegistrationState registration, std::string_view extension,
                         bool doNotDisturb = false, int32_t missedCalls = 0);

// The pump asks every 20 ms what the tray should say; the answer changes only
// with the registration, the extension, do not disturb or the missed calls,
// so it is built
// only then.
class TrayStatusFollower {
public:
    // The status to show, or nothing while it is the one given last.
    std::optional<TrayStatus> StatusIfChanged(RegistrationState registration,
                                              std::string_view extension, bool doNotDisturb,
                                              int32_t missedCalls = 0);

private:
    bool followed_ = false;
    RegistrationState registration_ = RegistrationState::None;
    std::string extension_;
    bool doNotDisturb_ = false;
    int32_t missedCalls_ = 0;
};

}  // namespace host
