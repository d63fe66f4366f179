#pragma once

#include <filesystem>

namespace zov::platform {

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is invalid and
// ignored), else ~/.config: xdg_base_folder.h, as the UI module's stores read
// XDG_DATA_HOME.
std::filesystem::path UserConfigFolder();

}  // namespace zov::platform
