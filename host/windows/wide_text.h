// Conversions between the UTF-16 of the Windows API and the UTF-8 the rest of
// the host speaks.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The longest text ToUtf8 converts; longer text is cut there.
inline constexpr std::size_t kMaxUtf16Units = 32767;

// NUL-terminated UTF-16 to UTF-8: null gives the empty text, the text is taken
// up to kMaxUtf16Units units, and invalid UTF-16 (an unpaired surrogate, also
// one left by the cut) gives the empty text.
std::string ToUtf8(const wchar_t* text);

// UTF-8 to UTF-16; nothing converts for invalid UTF-8, which gives false.
bool Utf16FromUtf8(std::string_view text, std::wstring* converted);

}  // namespace host
