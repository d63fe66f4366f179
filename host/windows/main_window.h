// The host's one window on Windows: it carries the UI module's view, owns the
// view controller, the channel "zov.softphone/sip", the 20 ms timer and the
// session that answers the channel and runs the pump's ticks
// (host/core/host_session.h), and hides to the tray when minimised.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "close_question.h"
#include "host_session.h"
#include "registry_settings_store.h"
#include "run_key_startup_entry.h"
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
    void RequestDial(DialRequest request) { session_.RequestDial(std::move(request)); }
    // The same for a clicked address, read by the click-to-call rules; false
    // when it is not one.
    bool RequestDialAddress(std::string_view address) {
        return session_.RequestDialAddress(address);
    }
    bool AddTrayIcon(HWND window);
    // How a close during a call is confirmed; AskToEndCallAndQuit unless
    // replaced.
    void SetCloseConfirmation(CloseConfirmation confirm) { confirmClose_ = std::move(confirm); }

    bool InTray() const { return inTray_; }
    // The tooltip and badge the tray icon shows, or would show from the tray.
    const TrayStatus& TrayShown() const { return session_.Tray(); }
    const PumpState& Pump() const { return session_.Pump(); }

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
    // A second start's WM_COPYDATA; false when it is not one of ours.
    bool TakeDialAddress(const COPYDATASTRUCT* data);
    void OnTrayEvent(HWND window, UINT event);
    LRESULT OfferToTheView(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<WindowContent> content_;
    bool viewCreated_ = false;
    UINT taskbarCreatedMessage_ = 0;
    bool startHidden_;
    bool inTray_ = false;
    zov::platform::RegistrySettingsStore settings_;
    // Missing when the program's own path cannot be read.
    std::optional<zov::platform::RunKeyStartupEntry> startupEntry_;
    HostSession session_;
    CloseConfirmation confirmClose_ = AskToEndCallAndQuit;
    bool askingToClose_ = false;
};

}  // namespace host
