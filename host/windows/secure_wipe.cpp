#include "secure_wipe.h"

#include <windows.h>

namespace zov::platform {

void WipeString(std::string& text) {
    // Growing to the capacity never reallocates and makes the spare bytes part
    // of the value, so the zeroing below (which the compiler may not drop)
    // reaches them too.
    text.resize(text.capacity());
    SecureZeroMemory(text.data(), text.size());
    text.clear();
}

}  // namespace zov::platform
