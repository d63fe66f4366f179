// Where a user's files go by the XDG Base Directory rules, read alike by the
// host (its settings file and autostart entry) and the UI module (its
// stores): the folder a variable names when its value is an absolute path,
// else a default folder in the home folder. The rules call a relative value
// invalid and ask to ignore it, which also covers an empty one.
#pragma once

#include <cstdlib>

namespace zov::xdg {

struct BaseFolder {
    const char* variable;
    // Relative to the home folder, joined by each side with its own paths.
    const char* defaultUnderHome;
};

inline constexpr BaseFolder kConfigHome{"XDG_CONFIG_HOME", ".config"};
inline constexpr BaseFolder kDataHome{"XDG_DATA_HOME", ".local/share"};

// The variable's value when it names a folder; null when the default holds.
inline const char* NamedFolder(const BaseFolder& folder) {
    const char* value = std::getenv(folder.variable);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace zov::xdg
