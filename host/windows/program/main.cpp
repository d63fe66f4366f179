// The entry point of zov_softphone for Windows: the wide GUI entry, which
// reads the command line itself and runs the host with the UI module in a Qt
// Quick view. Exit codes: 0 when the window was closed or another instance
// took the start over; 1 when anything before the message loop fails.
#include <windows.h>

#include <QGuiApplication>
#include <memory>

#include "host_entry.h"
#include "qt_window_content.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Qt reads its own arguments from the process command line on Windows.
    int argc = 1;
    char program[] = "zov_softphone";
    char* argv[] = {program, nullptr};
    QGuiApplication application(argc, argv);

    host::HostStart start;
    start.makeContent = [](host::UiModuleFiles files) {
        return std::make_unique<host::QtWindowContent>(std::move(files));
    };
    return host::RunHost(start);
}
