// The host's one window: it carries the UI module's view, owns the view
// controller, the channel "zov.softphone/sip" with its handler and the 20 ms
// timer of the event pump, and hides to the tray when minimised.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "click_to_call.h"
#include "close_question.h"
#include "event_pump.h"
#include "registry_settings_store.h"
#include "run_key_startup_entry.h"
#include "sip_channel_handler.h"
#include "tray_status.h"
#include "win32_window.h"
#include "window_content.h"

namespace host {

class MainWindow : public Win32Window {
public:
    MainWindow(std::unique_ptr<WindowContent> content, bool startHidden);
    ~MainWindow() override;

    // Brings the window back from the tray or the taskbar, in front.
    void RestoreWindow(HWND window);
    void PumpEvents();
    // Has the UI dial `number` (or put it in the dial pad while it cannot),
    // once the UI listens for events.
    void RequestDial(DialRequest request);
    bool AddTrayIcon(HWND window);
    // How a close during a call is confirmed; AskToEndCallAndQuit unless
    // replaced.
    void SetCloseConfirmation(CloseConfirmation confirm) { confirmClose_ = std::move(confirm); }

    bool InTray() const { return inTray_; }
    // The tooltip and badge the tray icon shows, or would show from the tray.
    const TrayStatus& TrayShown() const { return trayStatus_; }
    const PumpState& Pump() const { return pump_; }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool AfterCreate() override;
    void BeforeDestroy() override;
    UINT MonitorDpi(HMONITOR monitor) override;

private:
    bool Minimise(HWND window);
    // WM_CLOSE: true when the window may close now. During a call the window
    // comes forward and the user is asked.
    bool MayClose(HWND window);
    void ShowRegistrationOnTray();
    void SendDialRequest();
    // A second start's WM_COPYDATA; false when it is not one of ours.
    bool TakeDialAddress(const COPYDATASTRUCT* data);
    void OnTrayEvent(HWND window, UINT event);
    LRESULT OrdinaryPath(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<WindowContent> content_;
    bool viewCreated_ = false;
    PumpState pump_;
    UINT taskbarCreatedMessage_ = 0;
    bool startHidden_;
    bool inTray_ = false;
    bool uiListens_ = false;
    std::optional<DialRequest> pendingDial_;
    zov::platform::RegistrySettingsStore audioLevels_;
    // Missing when the program's own path cannot be read.
    std::optional<zov::platform::RunKeyStartupEntry> startupEntry_;
    std::string registeredExtension_;
    ContactNames contactNames_;
    TrayStatus trayStatus_ = TrayStatusFor(RegistrationState::None, {});
    TrayStatusFollower trayFollower_;
    SipHandlerContext handlerContext_;
    CloseConfirmation confirmClose_ = AskToEndCallAndQuit;
    bool askingToClose_ = false;
};

}  // namespace host
