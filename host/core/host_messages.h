// The texts the host shows by itself, outside the UI module: the tray's menu
// and the question before the window closes during a call. UTF-8, for both
// hosts; the Windows host widens them where the Win32 API wants UTF-16.
#pragma once

#include <string_view>

#include "build_settings.h"

namespace host {

inline constexpr const char* kTrayTooltip = zov::kProductName;
inline constexpr char kTrayOpenText[] = "Abrir ZOV Zivez";
static_assert(std::string_view(kTrayOpenText).ends_with(zov::kProductName),
              "the tray menu opens the program by its name");
inline constexpr char kTrayQuitText[] = "Sair";

inline constexpr char kCloseDuringCallQuestion[] = "Encerrar a chamada e sair?";
inline constexpr char kCloseDuringCallConfirmText[] = "Encerrar e sair";
inline constexpr char kCloseDuringCallCancelText[] = "Cancelar";

}  // namespace host
