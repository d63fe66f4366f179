// What the tray icon says about the extension: its tooltip, "ZOV Zivez ·
// Ramal 1001 · Conectado", and the colour of the badge drawn on the icon,
// from the engine's registration code and the extension last registered.
#pragma once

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
TrayStatus TrayStatusFor(RegistrationState registration, std::string_view extension);

// The pump asks every 20 ms what the tray should say; the answer changes only
// with the registration or the extension, so it is built only then.
class TrayStatusFollower {
public:
    // The status to show, or nothing while it is the one given last.
    std::optional<TrayStatus> StatusIfChanged(RegistrationState registration,
                                              std::string_view extension);

private:
    bool followed_ = false;
    RegistrationState registration_ = RegistrationState::None;
    std::string extension_;
};

}  // namespace host
