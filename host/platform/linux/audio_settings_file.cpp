#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "build_settings.h"
#include "ini_settings_store.h"
#include "user_config_folder.h"
#include "xdg_base_folder.h"

namespace zov::platform {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) return entry->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path UserConfigFolder() {
    if (const char* named = xdg::NamedFolder(xdg::kConfigHome)) return named;
    return HomeFolder() / xdg::kConfigHome.defaultUnderHome;
}

std::filesystem::path AudioSettingsFile() {
    return UserConfigFolder() / zov::kProductName / "Audio.ini";
}

}  // namespace zov::platform
