// A stand-in for the UI engine inside the main window: a plain child window
// as the view, a "frame" delivered through the message queue after each
// redraw request, and a channel that records the events the host sends and
// lets a test make method calls as the UI would.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "window_content.h"

namespace wintest {

// Posted to the main window by a test in another process; the content
// answers by setting kProbeProperty to wParam on the window, which tells the
// test that every message posted before the probe has been handled.
inline constexpr UINT kProbeMessage = WM_APP + 0x100;
inline constexpr wchar_t kProbeProperty[] = L"ZovTestProbe";

struct ChannelReply {
    bool answered = false;
    uiengine::MethodReply reply;
};

class FakeWindowContent final : public host::WindowContent {
public:
    explicit FakeWindowContent(UINT dpi = USER_DEFAULT_SCREEN_DPI, bool viewCreates = true);
    ~FakeWindowContent() override;

    UINT MonitorDpi(HMONITOR monitor) override;
    bool CreateView(int width, int height) override;
    HWND ViewWindow() const override { return view_; }
    void SetNextFrameCallback(std::function<void()> callback) override;
    void ForceRedraw() override;
    std::optional<LRESULT> OfferMessage(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) override;
    void ReloadSystemFonts() override {}
    void DestroyView() override;
    void OpenChannel(host::MethodCallHandler handler) override;
    bool HasChannel() const override { return static_cast<bool>(handler_); }
    void SendEvent(const char* event, uiengine::EncodableValue argument) override;
    void CloseChannel() override { handler_ = nullptr; }

    // A method call as the UI module would make it; the reply it got.
    ChannelReply Call(const std::string& method, uiengine::EncodableValue arguments = {});

    const std::vector<std::string>& events() const { return events_; }
    // The argument of each event, in the same order.
    const std::vector<uiengine::EncodableValue>& eventArguments() const { return eventArguments_; }
    int framesDelivered() const { return frames_; }

private:
    static LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT dpi_;
    bool viewCreates_;
    HWND view_ = nullptr;
    std::function<void()> nextFrame_;
    host::MethodCallHandler handler_;
    std::vector<std::string> events_;
    std::vector<uiengine::EncodableValue> eventArguments_;
    int frames_ = 0;
};

}  // namespace wintest
