// Waiting for a condition while this thread's window messages run.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace wintest {

inline constexpr std::chrono::seconds kWaitLimit{15};

// Dispatches this thread's messages until `done` holds or the limit passes;
// returns `done`'s last answer.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

}  // namespace wintest
