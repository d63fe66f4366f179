#include "secure_wipe.h"

#include <string.h>

namespace zov::platform {

void WipeString(std::string& text) {
    // Growing to the capacity never reallocates and makes the spare bytes part
    // of the value, so the compiler-proof zeroing below may touch them.
    text.resize(text.capacity());
    explicit_bzero(text.data(), text.size());
    text.clear();
}

}  // namespace zov::platform
