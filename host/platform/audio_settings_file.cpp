#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "ini_settings_store.h"

namespace zov::platform {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) return entry->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path AudioSettingsFile() {
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else {
        config = HomeFolder() / ".config";
    }
    return config / "ZOV Zivez" / "Audio.ini";
}

}  // namespace zov::platform
