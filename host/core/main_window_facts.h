// The main window's fixed facts, the same on both desktops: where it opens,
// its size, its title and the period of the pump's timer. Each window turns
// them into its platform's types (host/linux/main.cpp,
// host/windows/window_constants.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "build_settings.h"

namespace host {

// Logical units (96 per inch); the window scales them for its monitor. The
// size is the frame's: the UI module's content fills about 313 x 440 of it.
inline constexpr int kWindowOriginX = 10;
inline constexpr int kWindowOriginY = 10;
inline constexpr int kWindowWidth = 315;
inline constexpr int kWindowHeight = 465;

// The pump's tick (host/core/event_pump.h).
inline constexpr int kEventTimerIntervalMs = 20;

inline constexpr const char* kWindowTitle = zov::kProductName;

// True when the UTF-16 `wide` holds the same ASCII text as `narrow`: for the
// Windows host's wide copies of these texts, checked where they are typed.
constexpr bool SameAsciiText(const wchar_t* wide, std::string_view narrow) {
    for (std::size_t i = 0; i < narrow.size(); ++i, ++wide) {
        if (*wide != static_cast<wchar_t>(static_cast<unsigned char>(narrow[i]))) return false;
    }
    return *wide == L'\0';
}

}  // namespace host
