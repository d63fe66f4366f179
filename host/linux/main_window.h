// The host's one window on this desktop: it carries the UI module's view,
// owns the view controller, the channel "zov.softphone/sip", the 20 ms timer
// and the session that answers the channel and runs the pump's ticks
// (host/core/host_session.h), and hides to the tray when minimised.
#pragma once

#include <QTimer>
#include <memory>

#include "close_question.h"
#include "host_session.h"
#include "incoming_call_notification.h"
#include "ini_settings_store.h"
#include "main_window_facts.h"
#include "method_channel.h"
#include "missed_call_notifications.h"
#include "top_level_window.h"
#include "tray_icon.h"
#include "ui_module.h"
#include "view_controller.h"
#include "xdg_autostart_entry.h"

namespace host {

class MainWindow : public TopLevelWindow {
public:
    MainWindow(uiengine::UiModuleDescription project, bool startHidden);
    ~MainWindow() override;

    // Brings the window back from the tray or the taskbar, in front.
    void RestoreWindow();
    void PumpEvents();
    bool AddTrayIcon();
    // A clicked telephone address (a start's argument, a second start's
    // hand-over) for the UI; false when it is not one.
    bool RequestDialAddress(std::string_view address) {
        return session_.RequestDialAddress(address);
    }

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
    void IncomingCallAlert(const std::string& peer, const std::string& name);

    uiengine::UiModuleDescription project_;
    std::unique_ptr<uiengine::ViewController> viewController_;
    std::unique_ptr<uiengine::MethodChannel> channel_;
    bool startHidden_;
    bool inTray_ = false;
    QTimer eventTimer_;
    TrayIcon tray_;
    // While in the tray: checks that a tray host still shows the icon.
    QTimer trayWatch_;
    int trayHostMissing_ = 0;
    zov::platform::IniSettingsStore settings_;
    zov::platform::XdgAutostartEntry startup_;
    HostSession session_;
    IncomingCallNotification notification_;
    MissedCallNotifications missedCalls_;
    CloseQuestion closeQuestion_;
};

}  // namespace host
