// The wait's step in the Win32 tests: this thread's window messages are
// dispatched between polls, as the program's message loop would.
#pragma once

#include <windows.h>

#include <chrono>

#include "wait_until.h"

namespace wintest {

// Under Wine a process starts and a window shows more slowly than the
// default deadline allows for.
inline constexpr std::chrono::seconds kWaitLimit{15};

class MessagesBetweenPolls {
public:
    MessagesBetweenPolls() = default;

private:
    zov::test::PollStep step_{[] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }};
};

}  // namespace wintest
