#include "instance_mutex.h"

#include "click_to_call.h"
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

bool HandOverToRunningInstance(std::string_view dialAddress) {
    HWND running = FindWindowW(kMainWindowClass, kWindowTitleUtf16);
    if (running == nullptr) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    // Windows lets only the foreground process give the foreground away; the
    // running instance may take it when it restores its window.
    if (process != 0) AllowSetForegroundWindow(process);
    if (!dialAddress.empty() && dialAddress.size() <= kMaxDialAddressBytes) {
        // WM_COPYDATA is the one message that carries bytes to another
        // process's window; it must be sent, so a hung window is given up on.
        COPYDATASTRUCT data{kDialAddressCopyData, static_cast<DWORD>(dialAddress.size()),
                            const_cast<char*>(dialAddress.data())};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG, kHandOverTimeoutMs, &ignored);
    }
    PostMessageW(running, kActivateInstanceMessage, 0, 0);
    return true;
}

}  // namespace host
