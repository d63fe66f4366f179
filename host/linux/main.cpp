// The entry point of zov_softphone: one instance per user session, the
// executable's folder as current directory (the SIP engine's resources are
// found relative to it), the main window with the UI module, and the event
// loop until that window is destroyed.
//
// A start whose first argument is a telephone address (click-to-call) hands
// the number to the window, its own or the running instance's.
//
// Exit codes: 0 when the window was closed or another instance took over the
// start; 1 when anything before the event loop fails.
#include <QApplication>
#include <QDir>
#include <QString>

#include "click_to_call.h"
#include "command_line.h"
#include "local_time_zone.h"
#include "main_window.h"
#include "main_window_facts.h"
#include "single_instance.h"

namespace {

constexpr QPoint kWindowOrigin{host::kWindowOriginX, host::kWindowOriginY};
constexpr QSize kWindowSize{host::kWindowWidth, host::kWindowHeight};
constexpr char kUiFolder[] = "data";
constexpr char kUiModule[] = "app";
constexpr char kUiRootComponent[] = "ZovSoftphone";
constexpr char kUiAssetsFolder[] = "app/assets";

}  // namespace

int main(int argc, char** argv) {
    zov::platform::PinLocalTimeZone();
    std::vector<std::string> arguments = host::CommandLineArgumentsUtf8(argc, argv);
    const bool hiddenStart = host::IsHiddenStart(arguments);
    const std::string dialAddress = host::DialAddressArgument(arguments);

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    zov::platform::SingleInstance instance;
    switch (instance.Acquire()) {
        case zov::platform::SingleInstance::Outcome::Failed:
            return 1;
        case zov::platform::SingleInstance::Outcome::AlreadyRunning:
            if (!hiddenStart) instance.SendActivation(dialAddress);
            return 0;
        case zov::platform::SingleInstance::Outcome::First:
            break;
    }

    // There is no debugger console or COM apartment to set up on this
    // platform; diagnostics of the UI engine go to the inherited stderr.
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QDir::setCurrent(folder)) return 1;

    uiengine::UiModuleDescription project;
    project.dataFolder = QDir(folder).absoluteFilePath(QString::fromLatin1(kUiFolder));
    project.moduleUri = QString::fromLatin1(kUiModule);
    project.rootComponent = QString::fromLatin1(kUiRootComponent);
    project.assetsFolder = QString::fromLatin1(kUiAssetsFolder);
    project.startArguments = std::move(arguments);

    auto window = std::make_unique<host::MainWindow>(std::move(project), hiddenStart);
    if (!window->CreateWindowAt(QString::fromUtf8(host::kWindowTitle), kWindowOrigin,
                                kWindowSize)) {
        return 1;
    }
    window->SetQuitOnDestroy(true);
    window->RequestDialAddress(dialAddress);
    instance.Listen([&window](const std::string& address) {
        window->RestoreWindow();
        window->RequestDialAddress(address);
    });

    QApplication::exec();
    window.reset();
    return 0;
}
