// The sign-in start on Windows: the value "ZOV Zivez" under the current
// user's Run key, which the shell starts at each sign-in.
#pragma once

#include <windows.h>

#include <string>

#include "registry_settings_store.h"
#include "startup_entry.h"

namespace zov::platform {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunKeyStartupEntry final : public StartupEntry {
public:
    // `program`: the full path of the program, as UTF-8.
    RunKeyStartupEntry(HKEY root, std::string program);

    // True only while the value starts this program: one left by a copy of
    // the program in another folder starts that copy, not this one.
    bool Exists() const override;
    bool Set(bool enabled) override;

    // The value's command: the quoted path and "--startup". A Windows path
    // holds no '"', so quoting it is all the command line needs.
    std::string Command() const;

private:
    HKEY root_;
    std::string program_;
    RegistrySettingsStore runKey_;
};

}  // namespace zov::platform
