#pragma once

#include <filesystem>

namespace zov::platform {

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is invalid and
// ignored), else ~/.config.
std::filesystem::path UserConfigFolder();

}  // namespace zov::platform
