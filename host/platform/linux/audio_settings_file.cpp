#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "build_settings.h"
#include "ini_settings_store.h"
#include "user_config_folder.h"

namespace zov::platform {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) return entry->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path UserConfigFolder() {
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    return HomeFolder() / ".config";
}

std::filesystem::path AudioSettingsFile() {
    return UserConfigFolder() / zov::kProductName / "Audio.ini";
}

}  // namespace zov::platform
