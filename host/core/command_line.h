// The program's arguments as UTF-8, as the UI module receives them.
#pragma once

#include <string>
#include <vector>

#include "startup_entry.h"

namespace host {

using zov::platform::kStartupOption;

// One argument as UTF-8: null gives the empty text; the text is taken up to
// 32,767 bytes at most (longer text is cut there); text that is not valid
// UTF-8 (including one cut inside a character) gives the empty text. The
// same rules the Windows build applies to its UTF-16 command line.
std::string ToUtf8(const char* argument);

// The arguments after the program path, each through ToUtf8.
std::vector<std::string> CommandLineArgumentsUtf8(int argc, char** argv);

// A hidden start: some argument is exactly "--startup", byte for byte.
bool IsHiddenStart(const std::vector<std::string>& arguments);

}  // namespace host
