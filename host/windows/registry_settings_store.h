// SettingsStore over one registry key: REG_DWORD values read with a type
// restriction, so a value of any other type reads as missing.
#pragma once

#include <windows.h>

#include <string>

#include "settings_store.h"

namespace zov::platform {

// Under HKEY_CURRENT_USER, in the host's 64-bit view.
inline constexpr wchar_t kAudioLevelsKey[] = L"Software\\ZOV Zivez\\Audio";

class RegistrySettingsStore final : public SettingsStore {
public:
    RegistrySettingsStore(HKEY root, std::wstring key);

    std::optional<std::uint32_t> ReadNumber(std::string_view name) const override;
    // Creates the key when it is missing.
    bool WriteNumber(std::string_view name, std::uint32_t value) override;
    // REG_SZ only (RRF_RT_REG_SZ); text that is not valid UTF-8 is not written.
    std::optional<std::string> ReadText(std::string_view name) const override;
    bool WriteText(std::string_view name, std::string_view text) override;

private:
    HKEY root_;
    std::wstring key_;
};

// Reads a DWORD only (RRF_RT_REG_DWORD); nothing for a missing key or value,
// or a value of another type.
std::optional<DWORD> ReadRegistryDword(HKEY root, const wchar_t* key, const wchar_t* name);

}  // namespace zov::platform
