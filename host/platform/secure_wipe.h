// Overwrites secrets held in host memory once they are no longer needed, so a
// password does not linger in freed heap blocks or in a string's spare room.
#pragma once

#include <string>

namespace zov::platform {

// Zeroes every byte the string owns (its whole capacity, not only its current
// length, so a shorter value never hides the tail of a longer one) and leaves
// it empty.
void WipeString(std::string& text);

}  // namespace zov::platform
