#include "host_entry.h"

#include <windows.h>

#include <objbase.h>

#include "click_to_call.h"
#include "command_line.h"
#include "debug_console.h"
#include "executable_folder.h"
#include "instance_mutex.h"
#include "main_window.h"
#include "process_arguments.h"
#include "window_constants.h"

namespace host {
namespace {

constexpr wchar_t kUiFolder[] = L"data";

}  // namespace

int RunHost(const HostStart& start) {
    const std::wstring title = kWindowTitleUtf16;
    std::vector<std::string> arguments = CommandLineArgumentsUtf8();
    const bool hiddenStart = IsHiddenStart(arguments);
    const std::string dialAddress = DialAddressArgument(arguments);

    InstanceMutex instance;
    switch (instance.Acquire()) {
        case InstanceMutex::Outcome::Failed:
            return 1;
        case InstanceMutex::Outcome::AlreadyRunning:
            if (!hiddenStart) HandOverToRunningInstance(dialAddress);
            return 0;
        case InstanceMutex::Outcome::First:
            break;
    }

    ConnectDiagnosticsConsole(start.resyncEngineStreams);
    // The channel handler's audio-device look-up needs the apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::optional<std::wstring> path = ExecutablePath();
    if (!path) return 1;
    const std::wstring folder = ExecutableFolder(*path);
    if (folder.empty() || !SetCurrentDirectoryW(folder.c_str())) return 1;

    UiModuleFiles files;
    files.dataFolder = folder;
    if (files.dataFolder.back() != L'\\' && files.dataFolder.back() != L'/') {
        files.dataFolder += L'\\';
    }
    files.dataFolder += kUiFolder;
    files.startArguments = std::move(arguments);

    auto window = std::make_unique<MainWindow>(start.makeContent(std::move(files)), hiddenStart);
    if (!window->CreateWindowAt(title, kWindowOrigin, kWindowSize)) return 1;
    window->SetQuitOnDestroy(true);
    window->RequestDialAddress(dialAddress);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    instance.Close();
    window.reset();
    return 0;
}

}  // namespace host
