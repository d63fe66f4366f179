#include "run_key_startup_entry.h"

#include <utility>

#include "build_settings.h"
#include "wide_text.h"

namespace zov::platform {

RunKeyStartupEntry::RunKeyStartupEntry(HKEY root, std::string program)
    : root_(root), program_(std::move(program)), runKey_(root, kRunKey) {}

std::string RunKeyStartupEntry::Command() const { return '"' + program_ + "\" " + kStartupOption; }

bool RunKeyStartupEntry::Exists() const {
    const std::optional<std::string> command = runKey_.ReadText(kProductName);
    return command && *command == Command();
}

bool RunKeyStartupEntry::Set(bool enabled) {
    if (enabled) return runKey_.WriteText(kProductName, Command());
    std::wstring name;
    if (!host::Utf16FromUtf8(kProductName, &name)) return false;
    const LSTATUS status = RegDeleteKeyValueW(root_, kRunKey, name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace zov::platform
