// How the extension's registration shows wherever the program shows it, in
// the window's connection chip and on the tray icon: one label per state and
// one colour rule, so the two never disagree.
#pragma once

namespace zov::registration_look {

inline constexpr char kOnlineLabel[] = "Conectado";
inline constexpr char kConnectingLabel[] = "Conectando…";
// Offline and failed alike: either way the extension takes no calls.
inline constexpr char kOfflineLabel[] = "Desconectado";
// Online with do not disturb on: registered, but every caller hears busy.
inline constexpr char kDoNotDisturbLabel[] = "Não perturbe";

// The dot's colour: green while the extension takes calls, red while it is
// online but turns every caller away (do not disturb), orange in every other
// state (connecting, offline and failed alike), the same on the chip and on
// the tray's badge.
inline constexpr char kOnlineColour[] = "#2E7D32";
inline constexpr char kDoNotDisturbColour[] = "#C62828";
inline constexpr char kNotOnlineColour[] = "#EF6C00";

constexpr const char* DotColour(bool online, bool doNotDisturb = false) {
    if (!online) return kNotOnlineColour;
    return doNotDisturb ? kDoNotDisturbColour : kOnlineColour;
}

// "Ramal 1001": the word the login screen asks the extension under, and that
// the home screen's header and the tray put before it.
inline constexpr char kExtensionWord[] = "Ramal";

}  // namespace zov::registration_look
