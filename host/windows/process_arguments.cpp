#include "process_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "wide_text.h"

namespace host {

std::vector<std::string> CommandLineArgumentsUtf8() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(ToUtf8(split[i]));
    LocalFree(split);
    return arguments;
}

}  // namespace host
