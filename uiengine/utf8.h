#pragma once

#include <string>
#include <string_view>

namespace uiengine {

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text with every byte that does not start a well-formed sequence replaced
// by U+FFFD. Well-formed text comes back unchanged.
std::string CoerceToUtf8(std::string_view text);

}  // namespace uiengine
