// The per-user entry that starts the program hidden in the tray ("--startup")
// when the user signs in: an XDG autostart entry here, a value under the
// current user's "Run" registry key on Windows.
#pragma once

namespace zov::platform {

// The option the entry starts the program with.
inline constexpr char kStartupOption[] = "--startup";

class StartupEntry {
public:
    virtual ~StartupEntry() = default;

    virtual bool Exists() const = 0;
    // Writes or removes the entry; false when it could not be done, and then
    // Exists() tells what is in place.
    virtual bool Set(bool enabled) = 0;
};

}  // namespace zov::platform
