#include "main_window.h"

#include <QApplication>
#include <QQuickWindow>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "app_icon.h"
#include "channel_contract.h"
#include "incoming_call_text.h"
#include "url_opener.h"
#include "zov_sip.h"

namespace host {

MainWindow::MainWindow(uiengine::UiModuleDescription project, bool startHidden)
    : project_(std::move(project)),
      startHidden_(startHidden),
      tray_([this] { RestoreWindow(); },
            [this] { QMetaObject::invokeMethod(this, [this] { if (Handle()) Handle()->close(); },
                                               Qt::QueuedConnection); }),
      audioLevels_(zov::platform::AudioSettingsFile()) {
    handlerContext_.lastRegistrationState = &pump_.lastRegistrationState;
    handlerContext_.audioLevels = &audioLevels_;
    handlerContext_.credentials = &zov::platform::SystemCredentialVault();
    handlerContext_.openUrl = zov::platform::OpenUrl;
    handlerContext_.defaultEndpoint = zov::platform::DefaultEndpointName;
    eventTimer_.setInterval(kEventTimerIntervalMs);
    eventTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&eventTimer_, &QTimer::timeout, [this] {
        if (channel_) PumpEvents();
    });
}

MainWindow::~MainWindow() { Teardown(); }

bool MainWindow::AfterCreate() {
    if (!Win32Window::AfterCreate()) return false;
    Handle()->setWindowIcon(AppIcon());
    const QRect client = ClientRect();
    viewController_ =
        std::make_unique<uiengine::ViewController>(client.width(), client.height(), project_);
    if (!viewController_->Create() || viewController_->engine() == nullptr ||
        viewController_->view() == nullptr) {
        viewController_.reset();
        return false;
    }
    channel_ = std::make_unique<uiengine::MethodChannel>(&viewController_->messenger().HostSide(),
                                                         kChannelName);
    channel_->SetMethodCallHandler(
        [this](const uiengine::MethodCall& call, std::unique_ptr<uiengine::MethodResult> result) {
            HandleSipCall(handlerContext_, call, std::move(result));
        });
    eventTimer_.start();
    AttachContent(viewController_->view());
    viewController_->SetNextFrameCallback([this] {
        if (startHidden_ && AddTrayIcon()) {
            inTray_ = true;
        } else {
            ShowNormal();
        }
    });
    viewController_->ForceRedraw();
    return true;
}

void MainWindow::BeforeDestroy() {
    eventTimer_.stop();
    channel_.reset();
    zov_sip_stop();
    if (inTray_) {
        tray_.Remove();
        inTray_ = false;
    }
    viewController_.reset();
    Win32Window::BeforeDestroy();
}

bool MainWindow::HandleMessage(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && Handle() != nullptr &&
        Handle()->isMinimized()) {
        // Hide from a queued call: hiding inside the state change confuses
        // some window managers.
        QMetaObject::invokeMethod(this, [this] { Minimise(); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::ApplicationFontChange && viewController_) {
        viewController_->ReloadSystemFonts();
    }
    return Win32Window::HandleMessage(event);
}

void MainWindow::Minimise() {
    if (inTray_ || Handle() == nullptr || !Handle()->isMinimized()) return;
    // Without a tray the window simply stays minimised on the taskbar.
    if (!AddTrayIcon()) return;
    inTray_ = true;
    Handle()->hide();
}

bool MainWindow::AddTrayIcon() { return tray_.Add(); }

void MainWindow::RestoreWindow() {
    startHidden_ = false;
    if (inTray_) {
        inTray_ = false;
        tray_.Remove();
    }
    QWidget* window = Handle();
    if (window == nullptr) return;
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void MainWindow::PumpEvents() {
    host::PumpEvents(
        pump_,
        [this](const char* event, uiengine::EncodableValue argument) {
            channel_->InvokeMethod(event, std::move(argument));
        },
        [this](const std::string& peer) { IncomingCallAlert(peer); });
}

void MainWindow::IncomingCallAlert(const std::string& peer) {
    if (inTray_) {
        tray_.ShowBalloon(QString::fromUtf8(kIncomingCallTitle),
                          QString::fromStdString(IncomingCallText(peer)));
        return;
    }
    QWidget* window = Handle();
    if (window != nullptr && !window->isActiveWindow()) QApplication::alert(window, 0);
}

}  // namespace host
