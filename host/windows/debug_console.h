// Where the UI engine's diagnostics go: the console of a parent command
// prompt, or a new console when the program runs under a debugger without one.
#pragma once

#include <functional>

namespace host {

// Attaches to the parent's console; when there is none and a debugger is
// attached, opens one with OpenDebugConsole.
void ConnectDiagnosticsConsole(const std::function<void()>& resyncEngineStreams);

// AllocConsole, then standard output and error reopened onto "CONOUT$"; a
// stream that cannot be reopened shares standard output's descriptor. Ends by
// re-synchronising the buffered streams and the UI engine's own.
void OpenDebugConsole(const std::function<void()>& resyncEngineStreams);

}  // namespace host
