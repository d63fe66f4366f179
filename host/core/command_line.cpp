/*
 * Turns the raw arguments into checked UTF-8 texts and looks for the hidden-start option among
 * them.
 */
#include "command_line.h"

#include <algorithm>
#include <cstring>

#include "utf8.h"

namespace host {

namespace {
constexpr std::size_t kMaxArgumentUnits = 32767;
}

std::string ToUtf8(const char* argument) {
    if (argument == nullptr) return {};
    std::string text(argument, strnlen(argument, kMaxArgumentUnits));
    if (!uiengine::IsValidUtf8(text)) return {};
    return text;
}

std::vector<std::string> CommandLineArgumentsUtf8(int argc, char** argv) {
    std::vector<std::string> arguments;
    // A refused argument stays in the list as an empty text, so argv[i] is found at index i - 1.
    for (int i = 1; i < argc; ++i) arguments.push_back(ToUtf8(argv[i]));
    return arguments;
}

bool IsHiddenStart(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), kStartupOption) != arguments.end();
}

}  // namespace host
