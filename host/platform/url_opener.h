// Opens an address with the user's preferred application, standing in for
// ShellExecuteW with the verb "open".
#pragma once

#include <string>

namespace zov::platform {

// Needs a QGuiApplication. False when the address is not a valid URL or the
// desktop reports that nothing could open it.
bool OpenUrl(const std::string& url);

}  // namespace zov::platform
