// Opens an address with the user's preferred application, standing in for
// ShellExecuteW with the verb "open".
#pragma once

#include <string>

namespace zov::platform {

// False when the address is not a valid URL, when the desktop knows no
// application for its scheme, or when that application cannot be started.
bool OpenUrl(const std::string& url);

}  // namespace zov::platform
