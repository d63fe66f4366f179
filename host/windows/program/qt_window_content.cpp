#include "qt_window_content.h"

#include <shellscalingapi.h>

#include <QQuickWindow>
#include <QString>

#include "channel_contract.h"

namespace host {
namespace {

constexpr char kUiModule[] = "app";
constexpr char kUiRootComponent[] = "ZovSoftphone";
constexpr char kUiAssetsFolder[] = "app/assets";

}  // namespace

QtWindowContent::QtWindowContent(UiModuleFiles files) : files_(std::move(files)) {}

QtWindowContent::~QtWindowContent() {
    CloseChannel();
    DestroyView();
}

UINT QtWindowContent::MonitorDpi(HMONITOR monitor) {
    UINT x = USER_DEFAULT_SCREEN_DPI;
    UINT y = USER_DEFAULT_SCREEN_DPI;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)))
        return USER_DEFAULT_SCREEN_DPI;
    return x;
}

bool QtWindowContent::CreateView(int width, int height) {
    uiengine::UiModuleDescription project;
    project.dataFolder = QString::fromStdWString(files_.dataFolder);
    project.moduleUri = QString::fromLatin1(kUiModule);
    project.rootComponent = QString::fromLatin1(kUiRootComponent);
    project.assetsFolder = QString::fromLatin1(kUiAssetsFolder);
    project.startArguments = std::move(files_.startArguments);
    viewController_ = std::make_unique<uiengine::ViewController>(width, height, std::move(project));
    if (!viewController_->Create() || viewController_->engine() == nullptr ||
        viewController_->view() == nullptr) {
        viewController_.reset();
        return false;
    }
    // A child window must carry WS_CHILD for SetParent to make it one.
    HWND view = ViewWindow();
    SetWindowLongPtrW(view, GWL_STYLE, (GetWindowLongPtrW(view, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    return true;
}

HWND QtWindowContent::ViewWindow() const {
    if (!viewController_ || viewController_->view() == nullptr) return nullptr;
    return reinterpret_cast<HWND>(viewController_->view()->winId());
}

void QtWindowContent::SetNextFrameCallback(std::function<void()> callback) {
    if (viewController_) viewController_->SetNextFrameCallback(std::move(callback));
}

void QtWindowContent::ForceRedraw() {
    if (viewController_) viewController_->ForceRedraw();
}

std::optional<LRESULT> QtWindowContent::OfferMessage(HWND, UINT, WPARAM, LPARAM) {
    // Qt handles the messages of its own view window; the host's top-level
    // window carries none that it needs.
    return std::nullopt;
}

void QtWindowContent::ReloadSystemFonts() {
    if (viewController_) viewController_->ReloadSystemFonts();
}

void QtWindowContent::DestroyView() { viewController_.reset(); }

void QtWindowContent::OpenChannel(MethodCallHandler handler) {
    channel_ = std::make_unique<uiengine::MethodChannel>(&viewController_->messenger().HostSide(),
                                                         zov::sip_channel::kChannelName);
    channel_->SetMethodCallHandler(std::move(handler));
}

void QtWindowContent::SendEvent(const char* event, uiengine::EncodableValue argument) {
    if (channel_) channel_->InvokeMethod(event, std::move(argument));
}

}  // namespace host
