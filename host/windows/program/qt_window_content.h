// The product's window content: the UI module in a Qt Quick window made a
// child of the host's window, and the channel "zov.softphone/sip" on the
// view controller's messenger.
#pragma once

#include <memory>

#include "method_channel.h"
#include "view_controller.h"
#include "window_content.h"

namespace host {

class QtWindowContent final : public WindowContent {
public:
    explicit QtWindowContent(UiModuleFiles files);
    ~QtWindowContent() override;

    UINT MonitorDpi(HMONITOR monitor) override;
    bool CreateView(int width, int height) override;
    HWND ViewWindow() const override;
    void SetNextFrameCallback(std::function<void()> callback) override;
    void ForceRedraw() override;
    std::optional<LRESULT> OfferMessage(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) override;
    void ReloadSystemFonts() override;
    void DestroyView() override;
    void OpenChannel(MethodCallHandler handler) override;
    bool HasChannel() const override { return channel_ != nullptr; }
    void SendEvent(const char* event, uiengine::EncodableValue argument) override;
    void CloseChannel() override { channel_.reset(); }

private:
    UiModuleFiles files_;
    std::unique_ptr<uiengine::ViewController> viewController_;
    std::unique_ptr<uiengine::MethodChannel> channel_;
};

}  // namespace host
