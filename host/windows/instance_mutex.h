// One running host per logon session: the session-local named mutex marks the
// running instance, and a second start hands over to its window.
#pragma once

#include <windows.h>

#include <string_view>

namespace host {

class InstanceMutex {
public:
    enum class Outcome { First, AlreadyRunning, Failed };

    InstanceMutex() = default;
    ~InstanceMutex();
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

    // Creates (or opens) the mutex; it is never waited on, only its existence
    // matters. Failed when no handle results.
    Outcome Acquire();
    void Close();

private:
    HANDLE handle_ = nullptr;
};

// For a second start without "--startup": hands the running window the
// start's click-to-call address, if any (see click_to_call.h), lets it come
// to the front and posts it the activation message. False when no running
// window was found (it may still be starting); the start exits quietly
// either way.
bool HandOverToRunningInstance(std::string_view dialAddress);

}  // namespace host
