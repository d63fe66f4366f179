// What the tray icon says about the extension: its tooltip, "ZOV Zivez ·
// Ramal 1001 · Conectado", and the colour of the badge drawn on the icon,
// from the engine's registration code and the extension last registered.
#pragma once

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

}  // namespace host
