// The generic top-level window of the host: created hidden at an origin and
// size in logical units scaled for its monitor, with one child window (the UI
// view) filling its client area, and its messages routed to HandleMessage.
#pragma once

#include <windows.h>

#include <string>

namespace host {

class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window hidden; returns AfterCreate's verdict, or false when
    // no window results.
    bool CreateWindowAt(const std::wstring& title, POINT origin, SIZE size);
    // SW_SHOWNORMAL; true when the window was visible before.
    bool ShowNormal();
    void SetQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }
    HWND Handle() const { return windowHandle_; }
    // Makes `content` a child filling the client area, with the focus.
    void AttachContent(HWND content);
    RECT ClientRect() const;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static int LiveWindowCount();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool AfterCreate() { return true; }
    virtual void BeforeDestroy() {}
    // The DPI of the monitor the window is about to be created on.
    virtual UINT MonitorDpi(HMONITOR monitor);
    // BeforeDestroy, then the window destroyed, and the class unregistered
    // once no window object is left.
    void Teardown();

private:
    bool quitOnDestroy_ = false;
    HWND windowHandle_ = nullptr;
    HWND childContent_ = nullptr;
};

}  // namespace host
