#include "main_window.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QWindow>

#include <utility>

#include "app_icon.h"
#include "channel_contract.h"
#include "close_confirmation.h"
#include "finished_call.h"
#include "incoming_call_text.h"
#include "url_opener.h"
#include "zov_sip.h"

namespace host {
namespace {

// A tray host that restarts (a desktop shell being replaced, say) docks the
// icon again within a second or two; one gone for longer is not coming back,
// and the window must not stay hidden with no icon to bring it back.
constexpr int kTrayWatchIntervalMs = 1000;
constexpr int kTrayHostGoneChecks = 4;

}  // namespace

MainWindow::MainWindow(uiengine::UiModuleDescription project, bool startHidden)
    : project_(std::move(project)),
      startHidden_(startHidden),
      tray_([this] { RestoreWindow(); },
            [this] {
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (Handle()) Handle()->close();
                    },
                    Qt::QueuedConnection);
            }),
      settings_(zov::platform::AudioSettingsFile()),
      startup_(QCoreApplication::applicationFilePath().toStdString()),
      session_(
          SipHandlerContext{
              .settings = &settings_,
              .credentials = &zov::platform::SystemCredentialVault(),
              .openUrl = zov::platform::OpenUrl,
              .defaultEndpoint = zov::platform::DefaultEndpointName,
              .startup = &startup_,
          },
          SessionWindow{
              .sendEvent =
                  [this](const char* event, uiengine::EncodableValue argument) {
                      channel_->InvokeMethod(event, std::move(argument));
                  },
              .alertIncomingCall = [this](
                                       const std::string& peer,
                                       const std::string& name) { IncomingCallAlert(peer, name); },
              .showTrayStatus = [this](const TrayStatus& status) { tray_.ShowStatus(status); },
              .notifyMissedCall = [this](
                                      const std::string& peer,
                                      const std::string& name) { missedCalls_.Notify(peer, name); },
              .withdrawMissedCalls = [this] { missedCalls_.WithdrawAll(); },
          }),
      notification_([this] { return session_.Answer(); }, [this] { session_.Decline(); },
                    [this] { RestoreWindow(); }),
      // The number goes through the click-to-call path, as a clicked link's
      // does: dialled at once when the extension is free, and the window
      // comes forward to show the call.
      missedCalls_([this](const std::string& number) {
          session_.RequestDialAddress(number);
          RestoreWindow();
      }) {
    eventTimer_.setInterval(kEventTimerIntervalMs);
    eventTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&eventTimer_, &QTimer::timeout, [this] {
        if (!channel_) return;
        PumpEvents();
        // With the engine stopped (the login screen) nothing can change until
        // the next channel call, so the window stops waking fifty times a
        // second for nothing; the tick above has reported where things stand.
        if (!engine_running()) eventTimer_.stop();
    });
    trayWatch_.setInterval(kTrayWatchIntervalMs);
    QObject::connect(&trayWatch_, &QTimer::timeout, [this] { WatchTrayHost(); });
}

MainWindow::~MainWindow() { Teardown(); }

bool MainWindow::AfterCreate() {
    if (!TopLevelWindow::AfterCreate()) return false;
    const QRect client = ClientRect();
    viewController_ =
        std::make_unique<uiengine::ViewController>(client.width(), client.height(), project_);
    if (!viewController_->Create() || viewController_->engine() == nullptr ||
        viewController_->view() == nullptr) {
        viewController_.reset();
        return false;
    }
    channel_ = std::make_unique<uiengine::MethodChannel>(&viewController_->messenger().HostSide(),
                                                         zov::sip_channel::kChannelName);
    channel_->SetMethodCallHandler(
        [this](const uiengine::MethodCall& call, std::unique_ptr<uiengine::MethodResult> result) {
            session_.HandleCall(call, std::move(result));
            // A call may have started the engine or asked for a report.
            if (!eventTimer_.isActive()) eventTimer_.start();
        });
    eventTimer_.start();
    AttachContent(viewController_->view());
    Handle()->setIcon(AppIcon());
    viewController_->SetNextFrameCallback([this] {
        if (startHidden_ && AddTrayIcon()) {
            EnterTray();
        } else {
            ShowNormal();
        }
    });
    viewController_->ForceRedraw();
    return true;
}

void MainWindow::BeforeDestroy() {
    eventTimer_.stop();
    trayWatch_.stop();
    session_.CloseChannel();
    channel_.reset();
    zov_sip_stop();
    if (inTray_) {
        tray_.Remove();
        inTray_ = false;
    }
    viewController_.reset();
    TopLevelWindow::BeforeDestroy();
}

bool MainWindow::HandleMessage(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && IsMinimised()) {
        // Hide from a queued call: hiding inside the state change confuses
        // some window managers.
        QMetaObject::invokeMethod(
            this, [this] { Minimise(); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::Close && CloseNeedsConfirmation()) {
        // The window and the call stay until the user answers.
        event->ignore();
        AskBeforeClosing();
        return true;
    }
    if (event->type() == QEvent::ApplicationFontChange && viewController_) {
        viewController_->ReloadSystemFonts();
    }
    return TopLevelWindow::HandleMessage(event);
}

void MainWindow::Minimise() {
    if (inTray_ || !IsMinimised()) return;
    // Without a tray the window simply stays minimised on the taskbar.
    if (!AddTrayIcon()) return;
    EnterTray();
    Handle()->hide();
}

void MainWindow::AskBeforeClosing() {
    // The question shows over the window, which leaves the tray or the
    // taskbar for it.
    if (inTray_ || IsMinimised()) RestoreWindow();
    closeQuestion_.Ask(Handle(), [this] { CloseNow(); });
}

void MainWindow::EnterTray() {
    inTray_ = true;
    trayHostMissing_ = 0;
    trayWatch_.start();
}

void MainWindow::WatchTrayHost() {
    if (!inTray_) return;
    trayHostMissing_ = QSystemTrayIcon::isSystemTrayAvailable() ? 0 : trayHostMissing_ + 1;
    if (trayHostMissing_ >= kTrayHostGoneChecks) RestoreWindow();
}

bool MainWindow::AddTrayIcon() { return tray_.Add(); }

void MainWindow::RestoreWindow() {
    startHidden_ = false;
    if (inTray_) {
        inTray_ = false;
        trayWatch_.stop();
        tray_.Remove();
    }
    QWindow* window = Handle();
    if (window == nullptr) return;
    if (IsMinimised()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->requestActivate();
}

void MainWindow::PumpEvents() {
    session_.Tick();
    notification_.WithdrawUnlessRinging(session_.Pump().lastCallState);
}

void MainWindow::IncomingCallAlert(const std::string& peer, const std::string& name) {
    QWindow* shown = Handle();
    if (inTray_ || (shown != nullptr && !shown->isActive())) notification_.Alert(peer, name);
    if (inTray_) {
        tray_.ShowBalloon(QString::fromUtf8(kIncomingCallTitle),
                          QString::fromStdString(IncomingCallText(peer, name)));
        return;
    }
    QWindow* window = Handle();
    if (window != nullptr && !window->isActive()) window->alert(0);
}

}  // namespace host
