// The host program as the Wine tests start it: the real Win32 start, window
// and message loop, with the UI engine and the SIP engine replaced by the
// test doubles.
#include <windows.h>

#include <memory>

#include "fake_window_content.h"
#include "host_entry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    host::HostStart start;
    start.makeContent = [](host::UiModuleFiles) {
        return std::make_unique<wintest::FakeWindowContent>();
    };
    return host::RunHost(start);
}
