#include "fake_window_content.h"

namespace wintest {
namespace {

constexpr wchar_t kViewClass[] = L"ZovTestView";
constexpr UINT kFrameMessage = WM_APP + 0x101;

}  // namespace

FakeWindowContent::FakeWindowContent(UINT dpi, bool viewCreates)
    : dpi_(dpi), viewCreates_(viewCreates) {}

FakeWindowContent::~FakeWindowContent() { DestroyView(); }

UINT FakeWindowContent::MonitorDpi(HMONITOR) { return dpi_; }

bool FakeWindowContent::CreateView(int width, int height) {
    if (!viewCreates_) return false;
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = ViewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = kViewClass;
    RegisterClassW(&viewClass);  // fails harmlessly when already registered
    view_ = CreateWindowExW(0, kViewClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (view_ == nullptr) return false;
    SetWindowLongPtrW(view_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void FakeWindowContent::SetNextFrameCallback(std::function<void()> callback) {
    nextFrame_ = std::move(callback);
}

void FakeWindowContent::ForceRedraw() {
    if (view_ != nullptr) PostMessageW(view_, kFrameMessage, 0, 0);
}

std::optional<LRESULT> FakeWindowContent::OfferMessage(HWND window, UINT message, WPARAM wParam,
                                                       LPARAM) {
    if (message != kProbeMessage) return std::nullopt;
    SetPropW(window, kProbeProperty, reinterpret_cast<HANDLE>(wParam));
    return 0;
}

void FakeWindowContent::DestroyView() {
    if (view_ != nullptr) DestroyWindow(view_);
    view_ = nullptr;
    nextFrame_ = nullptr;
}

void FakeWindowContent::OpenChannel(host::MethodCallHandler handler) {
    handler_ = std::move(handler);
}

void FakeWindowContent::SendEvent(const char* event, uiengine::EncodableValue argument) {
    events_.emplace_back(event);
    eventArguments_.push_back(std::move(argument));
}

ChannelReply FakeWindowContent::Call(const std::string& method,
                                     uiengine::EncodableValue arguments) {
    ChannelReply outcome;
    if (!handler_) return outcome;
    auto result =
        std::make_unique<uiengine::MethodResult>([&outcome](const uiengine::MethodReply& reply) {
            outcome.answered = true;
            outcome.reply = reply;
        });
    handler_(uiengine::MethodCall{method, std::move(arguments)}, std::move(result));
    return outcome;
}

LRESULT CALLBACK FakeWindowContent::ViewProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    auto* self = reinterpret_cast<FakeWindowContent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kFrameMessage && self != nullptr) {
        ++self->frames_;
        if (auto callback = std::move(self->nextFrame_)) {
            self->nextFrame_ = nullptr;
            callback();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace wintest
