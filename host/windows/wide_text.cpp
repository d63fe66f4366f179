#include "wide_text.h"

#include <windows.h>

#include <cwchar>

namespace host {

std::string ToUtf8(const wchar_t* text) {
    if (text == nullptr) return {};
    const int units = static_cast<int>(wcsnlen(text, kMaxUtf16Units));
    if (units == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, converted.data(), size,
                            nullptr, nullptr) != size) {
        return {};
    }
    return converted;
}

bool Utf16FromUtf8(std::string_view text, std::wstring* converted) {
    converted->clear();
    if (text.empty()) return true;
    const int bytes = static_cast<int>(text.size());
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0);
    if (units <= 0) return false;
    converted->resize(static_cast<std::size_t>(units));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, converted->data(),
                            units) != units) {
        converted->clear();
        return false;
    }
    return true;
}

}  // namespace host
