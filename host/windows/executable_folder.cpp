#include "executable_folder.h"

#include <windows.h>

namespace host {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring ExecutableFolder(std::wstring_view path) {
    const std::size_t last = path.find_last_of(L"\\/");
    if (last == std::wstring_view::npos) return {};
    std::size_t end = last;
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    // "C:" alone would name the drive's current folder, not its root.
    if (end == 2 && path[1] == L':') ++end;
    if (end == 0) end = 1;  // a path at the root of the current drive
    return std::wstring(path.substr(0, end));
}

std::optional<std::wstring> ExecutablePath() {
    wchar_t path[kModulePathUnits];
    const DWORD length = GetModuleFileNameW(nullptr, path, kModulePathUnits);
    if (length == 0 || length >= kModulePathUnits) return std::nullopt;
    return std::wstring(path, length);
}

}  // namespace host
