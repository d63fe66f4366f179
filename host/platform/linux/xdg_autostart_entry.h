#pragma once

#include <filesystem>
#include <string>

#include "startup_entry.h"

namespace zov::platform {

// "<id>.desktop" in the user's autostart folder ($XDG_CONFIG_HOME/autostart,
// else ~/.config/autostart), starting `program` with "--startup".
class XdgAutostartEntry : public StartupEntry {
public:
    // The folder and file are read from the environment now.
    explicit XdgAutostartEntry(std::string program);
    XdgAutostartEntry(std::string program, const std::filesystem::path& autostartFolder);

    // True when the desktop would run the entry at sign-in and it starts this
    // program: not hidden or switched off by the desktop, not another copy's.
    bool Exists() const override;
    bool Set(bool enabled) override;

    const std::filesystem::path& File() const { return file_; }
    // The entry's text: the Exec line quotes and escapes the program path as
    // the desktop entry format asks, so any path starts the same program.
    std::string Contents() const;

private:
    // The Exec key's value: the program, quoted and escaped, and "--startup".
    std::string ExecValue() const;

    std::string program_;
    std::filesystem::path file_;
};

}  // namespace zov::platform
