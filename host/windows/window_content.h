// What the main window carries: the embedded UI engine's view controller and
// the channel "zov.softphone/sip" on the engine's messenger.
//
// The window speaks to both only through this interface, so the Win32 side
// of the host does not depend on which UI engine runs inside it: the product
// gives the Qt Quick view (made a child of the window) and the channel over
// its messenger; the Wine tests give a plain child window and a recording
// channel.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "encodable_value.h"
#include "method_codec.h"
#include "method_result.h"

namespace host {

// What the UI engine runs, as the entry point describes it.
struct UiModuleFiles {
    // Absolute: the executable's folder joined with "data".
    std::wstring dataFolder;
    // The program's arguments after its path, as UTF-8.
    std::vector<std::string> startArguments;
};

using MethodCallHandler = std::function<void(const uiengine::MethodCall& call,
                                             std::unique_ptr<uiengine::MethodResult> result)>;

class WindowContent {
public:
    virtual ~WindowContent() = default;

    // The UI engine's DPI for a monitor; asked before the window exists.
    virtual UINT MonitorDpi(HMONITOR monitor) = 0;

    // Creates the view controller for the client size; false when it has no
    // engine or no view.
    virtual bool CreateView(int width, int height) = 0;
    virtual HWND ViewWindow() const = 0;
    // Runs `callback` once, on the window's thread, after the next frame.
    virtual void SetNextFrameCallback(std::function<void()> callback) = 0;
    virtual void ForceRedraw() = 0;
    // The view controller's look at a top-level message; a value when it
    // handled the message.
    virtual std::optional<LRESULT> OfferMessage(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) = 0;
    virtual void ReloadSystemFonts() = 0;
    virtual void DestroyView() = 0;

    // The channel, with `handler` receiving every method call until closed.
    virtual void OpenChannel(MethodCallHandler handler) = 0;
    virtual bool HasChannel() const = 0;
    virtual void SendEvent(const char* event, uiengine::EncodableValue argument) = 0;
    virtual void CloseChannel() = 0;
};

using WindowContentFactory = std::function<std::unique_ptr<WindowContent>(UiModuleFiles files)>;

}  // namespace host
