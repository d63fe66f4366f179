// The program's own command line, split the way Windows programs split it.
#pragma once

#include <string>
#include <vector>

namespace host {

// The process command line (GetCommandLineW) split by CommandLineToArgvW,
// without the program path, each argument through ToUtf8; empty when the
// line cannot be split.
std::vector<std::string> CommandLineArgumentsUtf8();

}  // namespace host
