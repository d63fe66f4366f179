#include "debug_console.h"

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iostream>

namespace host {

void ConnectDiagnosticsConsole(const std::function<void()>& resyncEngineStreams) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        OpenDebugConsole(resyncEngineStreams);
    }
}

void OpenDebugConsole(const std::function<void()>& resyncEngineStreams) {
    if (!AllocConsole()) return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    if (resyncEngineStreams) resyncEngineStreams();
}

}  // namespace host
