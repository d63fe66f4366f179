// The folder of the running program, which becomes the current directory so
// that the SIP engine finds its resource files relative to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The module path buffer is MAX_PATH units; a path that fills it was cut.
inline constexpr unsigned kModulePathUnits = 260;

// The path without its last component: everything before the last '\' or
// '/', with the run of separators before it removed, except that a drive root
// ("C:\") keeps its separator. A path without a separator gives empty text.
std::wstring ExecutableFolder(std::wstring_view path);

// GetModuleFileNameW of the program; nothing when it fails or the path does
// not fit kModulePathUnits - 1 units.
std::optional<std::wstring> ExecutablePath();

}  // namespace host
