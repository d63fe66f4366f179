// How the extension's registration shows wherever the program shows it, in
// the window's connection chip and on the tray icon: one label and one
// colour per state, so the two never disagree.
#pragma once

namespace zov::registration_look {

inline constexpr char kOnlineLabel[] = "Conectado";
inline constexpr char kConnectingLabel[] = "Conectando…";
// Offline and failed alike: either way the extension takes no calls.
inline constexpr char kOfflineLabel[] = "Desconectado";

inline constexpr char kOnlineColour[] = "#2E7D32";
inline constexpr char kConnectingColour[] = "#EF6C00";
inline constexpr char kOfflineColour[] = "#9E9E9E";

// "Ramal 1001": the word the login screen asks the extension under.
inline constexpr char kExtensionWord[] = "Ramal";

}  // namespace zov::registration_look
