// The texts the host shows by itself, outside the UI module: the tray's menu
// and the question before the window closes during a call. UTF-8, for both
// hosts; the Windows host widens them where the Win32 API wants UTF-16.
#pragma once

namespace host {

inline constexpr char kTrayTooltip[] = "ZOV Zivez";
inline constexpr char kTrayOpenText[] = "Abrir ZOV Zivez";
inline constexpr char kTrayQuitText[] = "Sair";

inline constexpr char kCloseDuringCallQuestion[] = "Encerrar a chamada e sair?";
inline constexpr char kCloseDuringCallConfirmText[] = "Encerrar e sair";
inline constexpr char kCloseDuringCallCancelText[] = "Cancelar";

}  // namespace host
