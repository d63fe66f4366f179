#include "main_window.h"

#include <shellapi.h>

#include <utility>

#include "click_to_call.h"
#include "close_confirmation.h"
#include "executable_folder.h"
#include "incoming_call_alert.h"
#include "shell_open.h"
#include "tray_icon.h"
#include "wide_text.h"
#include "window_constants.h"
#include "zov_sip.h"

namespace host {
namespace {

bool IsMinimiseMessage(UINT message, WPARAM wParam) {
    return (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) ||
           (message == WM_SIZE && wParam == SIZE_MINIMIZED);
}

// The program's own path, for the sign-in start's entry; missing when it
// cannot be read.
std::optional<zov::platform::RunKeyStartupEntry> StartupEntry() {
    const std::optional<std::wstring> program = ExecutablePath();
    std::string path = program ? ToUtf8(program->c_str()) : std::string();
    if (path.empty()) return std::nullopt;
    return zov::platform::RunKeyStartupEntry(HKEY_CURRENT_USER, std::move(path));
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<WindowContent> content, bool startHidden)
    : content_(std::move(content)),
      startHidden_(startHidden),
      settings_(HKEY_CURRENT_USER, zov::platform::kAudioLevelsKey),
      startupEntry_(StartupEntry()),
      session_(
          SipHandlerContext{
              .settings = &settings_,
              .credentials = &zov::platform::SystemCredentialVault(),
              .openUrl =
                  [this](const std::string& url) { return zov::platform::OpenUrl(Handle(), url); },
              .defaultEndpoint = zov::platform::DefaultEndpointName,
              .startup = startupEntry_ ? &*startupEntry_ : nullptr,
          },
          SessionWindow{
              .sendEvent =
                  [this](const char* event, uiengine::EncodableValue argument) {
                      content_->SendEvent(event, std::move(argument));
                  },
              .alertIncomingCall =
                  [this](const std::string& peer, const std::string& name) {
                      ShowIncomingCallAlert(Handle(), inTray_, peer, name);
                  },
              .showTrayStatus =
                  [this](const TrayStatus& status) {
                      if (inTray_) ShowTrayStatus(Handle(), status);
                  },
              // No missed-call notification here yet (a toast needs the
              // WinRT notification API); the tooltip counts them all the same.
              .notifyMissedCall = {},
              .withdrawMissedCalls = {},
          }) {}

MainWindow::~MainWindow() { Teardown(); }

UINT MainWindow::MonitorDpi(HMONITOR monitor) { return content_->MonitorDpi(monitor); }

bool MainWindow::AfterCreate() {
    if (!Win32Window::AfterCreate()) return false;
    const RECT client = ClientRect();
    if (!content_->CreateView(client.right - client.left, client.bottom - client.top)) {
        return false;
    }
    viewCreated_ = true;
    taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
    content_->OpenChannel(
        [this](const uiengine::MethodCall& call, std::unique_ptr<uiengine::MethodResult> result) {
            session_.HandleCall(call, std::move(result));
        });
    SetTimer(Handle(), kEventTimerId, kEventTimerIntervalMs, nullptr);
    AttachContent(content_->ViewWindow());
    content_->SetNextFrameCallback([this] {
        if (startHidden_ && AddTrayIcon(Handle())) {
            inTray_ = true;
        } else {
            ShowNormal();
        }
    });
    content_->ForceRedraw();
    return true;
}

void MainWindow::BeforeDestroy() {
    // Runs again from the destructor after WM_DESTROY ran it: only the first
    // run finds anything to undo.
    if (!viewCreated_) return;
    viewCreated_ = false;
    if (Handle() != nullptr) KillTimer(Handle(), kEventTimerId);
    session_.CloseChannel();
    content_->CloseChannel();
    zov_sip_stop();
    content_->DestroyView();
    Win32Window::BeforeDestroy();
}

bool MainWindow::AddTrayIcon(HWND window) { return host::AddTrayIcon(window, session_.Tray()); }

void MainWindow::RestoreWindow(HWND window) {
    startHidden_ = false;
    if (inTray_) {
        inTray_ = false;
        DeleteTrayIcon(window);
    }
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

void MainWindow::PumpEvents() { session_.Tick(); }

bool MainWindow::TakeDialAddress(const COPYDATASTRUCT* data) {
    if (data == nullptr || data->dwData != kDialAddressCopyData) return false;
    // Any program on the desktop can send this: the bytes are read as the
    // click-to-call rules read an argument, and nothing else is done with them.
    if (data->lpData != nullptr && data->cbData <= kMaxDialAddressBytes) {
        const std::string_view address(static_cast<const char*>(data->lpData), data->cbData);
        if (std::optional<DialRequest> request = ClickedDialRequest(address)) {
            // Never a call the user cannot see: the window comes to the front
            // first, from the tray too, as a second start brings it.
            RestoreWindow(Handle());
            session_.RequestDial(std::move(*request));
        }
    }
    return true;
}

bool MainWindow::Minimise(HWND window) {
    if (inTray_ || !AddTrayIcon(window)) return false;
    inTray_ = true;
    ShowWindow(window, SW_HIDE);
    return true;
}

bool MainWindow::MayClose(HWND window) {
    // A close that arrives while the question is open (posted by another
    // program, say) waits for its answer.
    if (askingToClose_) return false;
    if (!CloseNeedsConfirmation()) return true;
    if (inTray_ || IsIconic(window)) RestoreWindow(window);
    askingToClose_ = true;
    const bool confirmed = confirmClose_(window);
    askingToClose_ = false;
    return confirmed;
}

void MainWindow::OnTrayEvent(HWND window, UINT event) {
    switch (event) {
        case WM_CONTEXTMENU:
        case WM_RBUTTONUP:
            switch (ShowTrayMenu(window)) {
                case kTrayMenuOpen:
                    RestoreWindow(window);
                    break;
                case kTrayMenuQuit:
                    PostMessageW(window, WM_CLOSE, 0, 0);
                    break;
                default:
                    FocusTrayIcon(window);
                    break;
            }
            break;
        case WM_LBUTTONUP:
        case NIN_SELECT:
        case NIN_KEYSELECT:
        case NIN_BALLOONUSERCLICK:
            RestoreWindow(window);
            break;
        default:
            break;
    }
}

LRESULT MainWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kActivateInstanceMessage) {
        RestoreWindow(window);
        return 0;
    }
    if (message == WM_COPYDATA &&
        TakeDialAddress(reinterpret_cast<const COPYDATASTRUCT*>(lParam))) {
        return TRUE;
    }
    if (taskbarCreatedMessage_ != 0 && message == taskbarCreatedMessage_ && inTray_) {
        // The shell restarted and lost the icon; without one the window must
        // come back, or the user could reach the program no more.
        if (!AddTrayIcon(window)) RestoreWindow(window);
        return 0;
    }
    if (IsMinimiseMessage(message, wParam) && Minimise(window)) return 0;
    if (message == kTrayCallbackMessage && inTray_) {
        OnTrayEvent(window, LOWORD(lParam));
        return 0;
    }
    if (message == WM_CLOSE && !MayClose(window)) return 0;
    if (message == WM_DESTROY) {
        KillTimer(window, kEventTimerId);
        if (inTray_) {
            DeleteTrayIcon(window);
            inTray_ = false;
        }
    }
    if (message == WM_TIMER && wParam == kEventTimerId && content_->HasChannel()) {
        PumpEvents();
        return 0;
    }
    return OfferToTheView(window, message, wParam, lParam);
}

LRESULT MainWindow::OfferToTheView(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (viewCreated_) {
        if (std::optional<LRESULT> handled =
                content_->OfferMessage(window, message, wParam, lParam)) {
            return *handled;
        }
        if (message == WM_FONTCHANGE) content_->ReloadSystemFonts();
    }
    return Win32Window::HandleMessage(window, message, wParam, lParam);
}

}  // namespace host
