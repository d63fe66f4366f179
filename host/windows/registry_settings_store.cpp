#include "registry_settings_store.h"

#include <utility>
#include <vector>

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

std::optional<std::uint32_t> RegistrySettingsStore::ReadNumber(std::string_view name) const {
    std::wstring valueName;
    if (!host::Utf16FromUtf8(name, &valueName)) return std::nullopt;
    return ReadRegistryDword(root_, key_.c_str(), valueName.c_str());
}

bool RegistrySettingsStore::WriteNumber(std::string_view name, std::uint32_t value) {
    std::wstring valueName;
    if (!host::Utf16FromUtf8(name, &valueName)) return false;
    const DWORD data = value;
    return RegSetKeyValueW(root_, key_.c_str(), valueName.c_str(), REG_DWORD, &data,
                           sizeof(data)) == ERROR_SUCCESS;
}

std::optional<std::string> RegistrySettingsStore::ReadText(std::string_view name) const {
    std::wstring valueName;
    if (!host::Utf16FromUtf8(name, &valueName)) return std::nullopt;
    DWORD size = 0;
    if (RegGetValueW(root_, key_.c_str(), valueName.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The size counts bytes, the terminating NUL included.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(root_, key_.c_str(), valueName.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(),
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return host::ToUtf8(buffer.data());
}

bool RegistrySettingsStore::WriteText(std::string_view name, std::string_view text) {
    std::wstring valueName;
    std::wstring data;
    if (!host::Utf16FromUtf8(name, &valueName) || !host::Utf16FromUtf8(text, &data)) return false;
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(root_, key_.c_str(), valueName.c_str(), REG_SZ, data.c_str(), bytes) ==
           ERROR_SUCCESS;
}

}  // namespace zov::platform
