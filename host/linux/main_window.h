// The host's one window: it carries the UI module's view, owns the view
// controller, the channel "zov.softphone/sip" with its handler and the 20 ms
// timer of the event pump, and hides to the tray when minimised.
#pragma once

#include <QTimer>
#include <memory>

#include "click_to_call.h"
#include "close_question.h"
#include "event_pump.h"
#include "incoming_call_notification.h"
#include "ini_settings_store.h"
#include "method_channel.h"
#include "sip_channel_handler.h"
#include "top_level_window.h"
#include "tray_icon.h"
#include "tray_status.h"
#include "ui_module.h"
#include "view_controller.h"
#include "xdg_autostart_entry.h"

namespace host {

inline constexpr int kEventTimerIntervalMs = 20;
inline constexpr char kWindowTitle[] = "ZOV Zivez";

class MainWindow : public TopLevelWindow {
public:
    MainWindow(uiengine::UiModuleDescription project, bool startHidden);
    ~MainWindow() override;

    // Brings the window back from the tray or the taskbar, in front.
    void RestoreWindow();
    void PumpEvents();
    bool AddTrayIcon();
    // A clicked telephone link's number for the UI, sent as "dialRequest"
    // once the UI listens to events (from its first "initialize" on); until
    // then the latest one waits here.
    void RequestDial(DialRequest request);

protected:
    bool HandleMessage(QEvent* event) override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    void Minimise();
    // Closing during a call: the window comes forward and the user is asked.
    void AskBeforeClosing();
    void EnterTray();
    void WatchTrayHost();
    void IncomingCallAlert(const std::string& peer);
    void SendDialRequest();
    // The tray icon and its tooltip follow the registration.
    void ShowRegistrationOnTray();

    uiengine::UiModuleDescription project_;
    std::unique_ptr<uiengine::ViewController> viewController_;
    std::unique_ptr<uiengine::MethodChannel> channel_;
    PumpState pump_;
    bool startHidden_;
    bool inTray_ = false;
    QTimer eventTimer_;
    TrayIcon tray_;
    TrayStatusFollower trayStatus_;
    // While in the tray: checks that a tray host still shows the icon.
    QTimer trayWatch_;
    int trayHostMissing_ = 0;
    zov::platform::IniSettingsStore audioLevels_;
    SipHandlerContext handlerContext_;
    zov::platform::XdgAutostartEntry startup_;
    bool uiListens_ = false;
    std::optional<DialRequest> pendingDial_;
    std::string registeredExtension_;
    ContactNames contactNames_;
    IncomingCallNotification notification_;
    CloseQuestion closeQuestion_;
};

}  // namespace host
