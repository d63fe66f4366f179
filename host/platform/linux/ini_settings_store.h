// SettingsStore in a small per-user text file of "Name=value" lines.
//
// A value counts as a DWORD only when it is written as a plain decimal number
// that fits 32 bits; anything else (text, a sign, a fraction, a larger number)
// is a value of another kind and reads as nothing, as RRF_RT_REG_DWORD does.
// Names compare without regard to ASCII letter case, like registry value names.
// A text value is the rest of its line without the blanks around it; a text
// with a line break cannot be stored.
#pragma once

#include <filesystem>

#include "settings_store.h"

namespace zov::platform {

class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(std::filesystem::path file);

    std::optional<std::uint32_t> ReadNumber(std::string_view name) const override;
    // Replaces the file atomically, readable by its owner only (0600, in a
    // 0700 folder). A file or folder that nobody may write to is left alone,
    // also by root, the way a read-only key refuses every writer.
    bool WriteNumber(std::string_view name, std::uint32_t value) override;
    std::optional<std::string> ReadText(std::string_view name) const override;
    bool WriteText(std::string_view name, std::string_view text) override;

    const std::filesystem::path& File() const { return file_; }

private:
    bool WriteValue(std::string_view name, std::string_view value);

    std::filesystem::path file_;
};

// "<product name>/Audio.ini" in $XDG_CONFIG_HOME, or in ~/.config when unset;
// the levels users already stored are under "ZOV Zivez".
std::filesystem::path AudioSettingsFile();

}  // namespace zov::platform
