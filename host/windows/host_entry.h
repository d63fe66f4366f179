// The Windows program's start and message loop, shared by the product's
// entry point and the test host that runs the same start under Wine.
#pragma once

#include <functional>

#include "window_content.h"

namespace host {

struct HostStart {
    // Makes the window's content (UI engine view and channel).
    WindowContentFactory makeContent;
    // Asks the UI engine to pick up reopened standard streams.
    std::function<void()> resyncEngineStreams;
};

// One instance per logon session, the executable's folder as the current
// directory, COM for the thread, the main window, and the message loop until
// that window is destroyed. Returns the exit code: 0 after the loop or when
// another instance took the start over; 1 when anything before the loop
// fails.
int RunHost(const HostStart& start);

}  // namespace host
