#include "shell_open.h"

#include <shellapi.h>

#include "wide_text.h"

namespace zov::platform {

bool OpenUrl(HWND owner, const std::string& url) {
    std::wstring address;
    if (!host::Utf16FromUtf8(url, &address) || address.empty()) return false;
    const HINSTANCE result =
        ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace zov::platform
