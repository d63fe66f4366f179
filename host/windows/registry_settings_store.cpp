#include "registry_settings_store.h"

#include <utility>

#include "wide_text.h"

namespace zov::platform {

std::optional<DWORD> ReadRegistryDword(HKEY root, const wchar_t* key, const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

RegistrySettingsStore::RegistrySettingsStore(HKEY root, std::wstring key)
    : root_(root), key_(std::move(key)) {}

std::optional<std::uint32_t> RegistrySettingsStore::ReadDword(std::string_view name) const {
    std::wstring valueName;
    if (!host::Utf16FromUtf8(name, &valueName)) return std::nullopt;
    return ReadRegistryDword(root_, key_.c_str(), valueName.c_str());
}

bool RegistrySettingsStore::WriteDword(std::string_view name, std::uint32_t value) {
    std::wstring valueName;
    if (!host::Utf16FromUtf8(name, &valueName)) return false;
    const DWORD data = value;
    return RegSetKeyValueW(root_, key_.c_str(), valueName.c_str(), REG_DWORD, &data,
                           sizeof(data)) == ERROR_SUCCESS;
}

}  // namespace zov::platform
