#include "instance_mutex.h"

#include "window_constants.h"

namespace host {

InstanceMutex::~InstanceMutex() { Close(); }

InstanceMutex::Outcome InstanceMutex::Acquire() {
    Close();
    handle_ = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    if (handle_ == nullptr) return Outcome::Failed;
    return GetLastError() == ERROR_ALREADY_EXISTS ? Outcome::AlreadyRunning : Outcome::First;
}

void InstanceMutex::Close() {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
}

bool HandOverToRunningInstance() {
    HWND running = FindWindowW(kMainWindowClass, kWindowTitleUtf16);
    if (running == nullptr) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    // Windows lets only the foreground process give the foreground away; the
    // running instance may take it when it restores its window.
    if (process != 0) AllowSetForegroundWindow(process);
    PostMessageW(running, kActivateInstanceMessage, 0, 0);
    return true;
}

}  // namespace host
