#include "win32_window.h"

#include "system_theme.h"
#include "window_constants.h"

namespace host {
namespace {

int liveWindowCount = 0;

bool& WindowClassRegistry() {
    static bool registered = false;
    return registered;
}

bool RegisterWindowClass() {
    if (WindowClassRegistry()) return true;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Win32Window::WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kAppIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kMainWindowClass;
    WindowClassRegistry() = RegisterClassW(&windowClass) != 0;
    return WindowClassRegistry();
}

// Present from Windows 10 1607; looked up so that older systems still start.
void EnableNonClientScaling(HWND window) {
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr) return;
    using EnableScaling = BOOL(WINAPI*)(HWND);
    auto enable = reinterpret_cast<EnableScaling>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable != nullptr) enable(window);
    FreeLibrary(user32);
}

int Scale(LONG logical, double scale) { return static_cast<int>(logical * scale); }

}  // namespace

Win32Window::Win32Window() { ++liveWindowCount; }

Win32Window::~Win32Window() {
    --liveWindowCount;
    Teardown();
}

int Win32Window::LiveWindowCount() { return liveWindowCount; }

bool Win32Window::CreateWindowAt(const std::wstring& title, POINT origin, SIZE size) {
    Teardown();
    if (!RegisterWindowClass()) return false;
    HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    const double scale = MonitorDpi(monitor) / 96.0;
    HWND window =
        CreateWindowExW(0, kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                        Scale(origin.x, scale), Scale(origin.y, scale), Scale(size.cx, scale),
                        Scale(size.cy, scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) return false;
    ApplySystemTheme(window);
    return AfterCreate();
}

bool Win32Window::ShowNormal() { return ShowWindow(windowHandle_, SW_SHOWNORMAL) != 0; }

void Win32Window::AttachContent(HWND content) {
    childContent_ = content;
    SetParent(content, windowHandle_);
    const RECT client = ClientRect();
    MoveWindow(content, client.left, client.top, client.right - client.left,
               client.bottom - client.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::ClientRect() const {
    RECT client{};
    GetClientRect(windowHandle_, &client);
    return client;
}

UINT Win32Window::MonitorDpi(HMONITOR) { return USER_DEFAULT_SCREEN_DPI; }

void Win32Window::Teardown() {
    BeforeDestroy();
    childContent_ = nullptr;
    if (windowHandle_ != nullptr) {
        HWND window = windowHandle_;
        windowHandle_ = nullptr;
        DestroyWindow(window);
    }
    if (liveWindowCount == 0 && WindowClassRegistry()) {
        UnregisterClassW(kMainWindowClass, GetModuleHandleW(nullptr));
        WindowClassRegistry() = false;
    }
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
        self->windowHandle_ = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        // The object may be deleted once the window is gone.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    if (self != nullptr) return self->HandleMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            windowHandle_ = nullptr;
            Teardown();
            if (quitOnDestroy_) PostQuitMessage(0);
            return 0;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            if (childContent_ != nullptr) {
                const RECT client = ClientRect();
                MoveWindow(childContent_, client.left, client.top, client.right - client.left,
                           client.bottom - client.top, TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            if (childContent_ != nullptr) SetFocus(childContent_);
            return 0;
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            ApplySystemTheme(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace host
