// The main window with the view and the SIP engine replaced by doubles:
// creation, minimising to the tray and back, the hidden start, the shell
// restart, the event timer, the tray's registration status, the
// incoming-call alert, the sign-in start, click-to-call, and the close with
// its question during a call.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_window_content.h"
#include "incoming_call_alert.h"
#include "main_window.h"
#include "message_pump.h"
#include "run_key_startup_entry.h"
#include "sip_channel_contract.h"
#include "sip_engine_double.h"
#include "tray_probe.h"
#include "window_constants.h"

namespace {

using wintest::FakeWindowContent;
using wintest::kWaitLimit;
using wintest::TrayIconExists;
using zov::test::WaitUntil;

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { wintest::Engine() = {}; }
    void TearDown() override {
        window_.reset();
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    void Create(bool startHidden, UINT dpi = USER_DEFAULT_SCREEN_DPI) {
        auto content = std::make_unique<FakeWindowContent>(dpi);
        content_ = content.get();
        window_ = std::make_unique<host::MainWindow>(std::move(content), startHidden);
        ASSERT_TRUE(window_->CreateWindowAt(host::kWindowTitleUtf16, host::kWindowOrigin,
                                            host::kWindowSize));
        ASSERT_TRUE(WaitUntil([this] { return content_->framesDelivered() > 0; }, kWaitLimit));
    }

    HWND Window() const { return window_->Handle(); }

    std::unique_ptr<host::MainWindow> window_;
    FakeWindowContent* content_ = nullptr;
};

TEST_F(MainWindowTest, CreatedAtTheScaledOriginAndSizeWithTheViewFillingIt) {
    struct DpiCase {
        UINT dpi;
        RECT outer;
    };
    // Fractions are dropped: 315 x 1.5 = 472.5 gives 472.
    const DpiCase cases[] = {{96, {10, 10, 325, 475}}, {144, {15, 15, 487, 712}}};
    for (const DpiCase& c : cases) {
        SCOPED_TRACE(c.dpi);
        Create(false, c.dpi);
        wchar_t className[64] = {};
        GetClassNameW(Window(), className, 64);
        EXPECT_STREQ(className, host::kMainWindowClass);
        wchar_t title[64] = {};
        GetWindowTextW(Window(), title, 64);
        EXPECT_STREQ(title, host::kWindowTitleUtf16);
        RECT outer{};
        GetWindowRect(Window(), &outer);
        EXPECT_EQ(outer.left, c.outer.left);
        EXPECT_EQ(outer.top, c.outer.top);
        EXPECT_EQ(outer.right, c.outer.right);
        EXPECT_EQ(outer.bottom, c.outer.bottom);
        EXPECT_TRUE(IsWindowVisible(Window()));
        EXPECT_FALSE(window_->InTray());

        HWND view = content_->ViewWindow();
        EXPECT_EQ(GetAncestor(view, GA_PARENT), Window());
        RECT client{}, viewRect{};
        GetClientRect(Window(), &client);
        GetClientRect(view, &viewRect);
        EXPECT_EQ(viewRect.right, client.right);
        EXPECT_EQ(viewRect.bottom, client.bottom);
        window_.reset();
    }
}

TEST_F(MainWindowTest, MinimiseGoesToTheTrayAndRestoreRemovesTheIcon) {
    Create(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SendMessageW(Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_TRUE(window_->InTray());
        EXPECT_FALSE(IsWindowVisible(Window()));
        EXPECT_TRUE(TrayIconExists(Window()));

        // A second minimise while in the tray changes nothing.
        SendMessageW(Window(), WM_SIZE, SIZE_MINIMIZED, 0);
        EXPECT_TRUE(window_->InTray());

        // A left click on the icon, as the shell reports it in version 4.
        SendMessageW(Window(), host::kTrayCallbackMessage, 0, MAKELPARAM(WM_LBUTTONUP, 0));
        EXPECT_FALSE(window_->InTray());
        EXPECT_TRUE(IsWindowVisible(Window()));
        EXPECT_FALSE(IsIconic(Window()));
        EXPECT_FALSE(TrayIconExists(Window()));
    }
}

TEST_F(MainWindowTest, TrayEventsAfterTheIconWasRemovedChangeNothing) {
    Create(false);
    SendMessageW(Window(), host::kTrayCallbackMessage, 0, MAKELPARAM(NIN_SELECT, 0));
    SendMessageW(Window(), host::kTrayCallbackMessage, 0, MAKELPARAM(WM_CONTEXTMENU, 0));
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_FALSE(window_->InTray());
    EXPECT_FALSE(TrayIconExists(Window()));
}

TEST_F(MainWindowTest, HiddenStartStaysInTheTrayUntilActivated) {
    Create(true);
    EXPECT_TRUE(window_->InTray());
    EXPECT_FALSE(IsWindowVisible(Window()));
    EXPECT_TRUE(TrayIconExists(Window()));

    PostMessageW(Window(), host::kActivateInstanceMessage, 0, 0);
    ASSERT_TRUE(WaitUntil([this] { return IsWindowVisible(Window()) != FALSE; }, kWaitLimit));
    EXPECT_FALSE(window_->InTray());
    EXPECT_FALSE(TrayIconExists(Window()));
}

TEST_F(MainWindowTest, ShellRestartBringsTheIconBack) {
    Create(true);
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = Window();
    data.uID = host::kTrayIconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(TrayIconExists(Window()));

    SendMessageW(Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(TrayIconExists(Window()));
    EXPECT_TRUE(window_->InTray());
    EXPECT_FALSE(IsWindowVisible(Window()));
}

TEST_F(MainWindowTest, TimerPumpsEngineEventsOnTheChannel) {
    wintest::Engine().registrationState = ZOV_SIP_REGISTRATION_OK;
    Create(false);
    ASSERT_TRUE(WaitUntil([this] { return !content_->events().empty(); }, kWaitLimit));
    EXPECT_EQ(content_->events().front(), "registration");
    EXPECT_EQ(window_->Pump().lastRegistrationState, host::RegistrationState::Ok);
    EXPECT_GT(wintest::Engine().iterations, 0);
}

TEST_F(MainWindowTest, TheTrayIconFollowsTheExtensionsRegistration) {
    Create(true);
    EXPECT_EQ(window_->TrayShown().tooltip, "ZOV Zivez · Desconectado");
    wintest::Engine().registerResult = 0;
    const wintest::ChannelReply registered = content_->Call(
        zov::sip_channel::method::kRegister,
        uiengine::EncodableMap{{zov::sip_channel::key::kUsername, std::string("1001")},
                               {zov::sip_channel::key::kPassword, std::string("senha")}});
    ASSERT_EQ(registered.reply.kind, uiengine::MethodReply::Kind::kSuccess);

    struct StateCase {
        int32_t engine;
        const char* tooltip;
        const char* badge;
    };
    const StateCase cases[] = {
        {ZOV_SIP_REGISTRATION_PROGRESS, "ZOV Zivez · Ramal 1001 · Conectando…", "#EF6C00"},
        {ZOV_SIP_REGISTRATION_OK, "ZOV Zivez · Ramal 1001 · Conectado", "#2E7D32"},
        {ZOV_SIP_REGISTRATION_FAILED, "ZOV Zivez · Ramal 1001 · Desconectado", "#EF6C00"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.tooltip);
        wintest::Engine().registrationState = c.engine;
        EXPECT_TRUE(WaitUntil(
            [&] {
                return window_->TrayShown() == host::TrayStatus{c.tooltip, c.badge};
            },
            kWaitLimit));
        EXPECT_TRUE(TrayIconExists(Window())) << "the shell took the new icon";
    }
}

TEST_F(MainWindowTest, IncomingCallAlertDependsOnWhereTheWindowIs) {
    Create(false);
    SetForegroundWindow(Window());
    ASSERT_EQ(GetForegroundWindow(), Window());
    EXPECT_EQ(host::ShowIncomingCallAlert(Window(), false, "123", ""), host::CallAlert::None);

    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10,
                                 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    ASSERT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(host::ShowIncomingCallAlert(Window(), false, "123", ""), host::CallAlert::Flash);
    DestroyWindow(other);

    SendMessageW(Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(window_->InTray());
    EXPECT_EQ(host::ShowIncomingCallAlert(Window(), true, "+5511999990000", "Maria Silva"),
              host::CallAlert::Balloon);
    EXPECT_TRUE(TrayIconExists(Window())) << "the balloon modifies the icon, never removes it";
}

TEST_F(MainWindowTest, TheUiHandsThisWindowTheContactNamesForItsAlert) {
    Create(false);
    namespace contract = zov::sip_channel;
    const wintest::ChannelReply named = content_->Call(
        contract::method::kSetContactNames,
        uiengine::EncodableMap{
            {contract::key::kNames, uiengine::EncodableMap{{"1002", std::string("Maria Silva")}}}});
    EXPECT_EQ(named.reply.kind, uiengine::MethodReply::Kind::kSuccess);
    const wintest::ChannelReply refused =
        content_->Call(contract::method::kSetContactNames, uiengine::EncodableMap{});
    EXPECT_EQ(refused.reply.errorCode, contract::error::kContactsCode);
}

TEST_F(MainWindowTest, IncomingCallWhileInTheTrayKeepsTheWindowHidden) {
    Create(true);
    wintest::Engine().callState = ZOV_SIP_CALL_INCOMING_RECEIVED;
    wintest::Engine().peer = "2002";
    ASSERT_TRUE(WaitUntil(
        [this] {
            const auto& events = content_->events();
            return std::find(events.begin(), events.end(), "callState") != events.end();
        },
        kWaitLimit));
    EXPECT_TRUE(window_->InTray());
    EXPECT_FALSE(IsWindowVisible(Window()));
}

TEST_F(MainWindowTest, CloseDestroysTheWindowStopsTheEngineAndQuits) {
    Create(true);
    HWND window = Window();
    window_->SetQuitOnDestroy(true);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(window_->Handle(), nullptr);
    EXPECT_FALSE(window_->InTray());
    EXPECT_FALSE(TrayIconExists(window));
    EXPECT_FALSE(content_->HasChannel());
    EXPECT_EQ(content_->ViewWindow(), nullptr);
    EXPECT_EQ(wintest::Engine().stops, 1);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Closing during a call asks first: the window comes out of the tray to own
// the question, a close that arrives meanwhile is not asked again, and only
// a confirmation lets the close through. A modal dialog cannot be answered
// here, so a double stands in for the question and answers as the user.
TEST_F(MainWindowTest, ClosingDuringACallAsksFirstWithTheWindowInFront) {
    Create(true);
    HWND window = Window();
    window_->SetQuitOnDestroy(true);
    struct Asked {
        HWND owner;
        bool shown;
        bool inTray;
    };
    std::vector<Asked> asked;
    bool confirm = false;
    window_->SetCloseConfirmation([&](HWND owner) {
        asked.push_back({owner, IsWindowVisible(owner) != FALSE, window_->InTray()});
        SendMessageW(owner, WM_CLOSE, 0, 0);
        return confirm;
    });
    wintest::Engine().callState = ZOV_SIP_CALL_STREAMS_RUNNING;
    MSG quit;

    // The tray menu's "Sair", declined.
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(asked.size(), 1u) << "asked once, the close posted meanwhile included";
    EXPECT_EQ(asked[0].owner, window);
    EXPECT_TRUE(asked[0].shown) << "the question needs the window in front";
    EXPECT_FALSE(asked[0].inTray);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(content_->HasChannel());
    EXPECT_EQ(wintest::Engine().stops, 0) << "the call goes on";
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    // The title bar's button or Alt+F4 (the system menu's close), confirmed.
    confirm = true;
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(wintest::Engine().stops, 1);
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MainWindowTest, WithoutALiveCallTheWindowClosesWithoutAsking) {
    const int32_t noCall[] = {ZOV_SIP_CALL_NONE, ZOV_SIP_CALL_ERROR, ZOV_SIP_CALL_END,
                              ZOV_SIP_CALL_RELEASED};
    for (const int32_t state : noCall) {
        SCOPED_TRACE(state);
        Create(false);
        HWND window = Window();
        int asked = 0;
        window_->SetCloseConfirmation([&](HWND) {
            ++asked;
            return false;
        });
        wintest::Engine().callState = state;
        SendMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(IsWindow(window));
        window_.reset();
    }
}

TEST_F(MainWindowTest, TheStartupSwitchWritesThisProgramInTheRunKey) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, zov::platform::kRunKey, L"ZOV Zivez");
    Create(false);
    namespace contract = zov::sip_channel;
    const auto call = [this](const char* method, uiengine::EncodableValue arguments = {}) {
        const wintest::ChannelReply got = content_->Call(method, std::move(arguments));
        EXPECT_TRUE(got.answered) << method;
        EXPECT_EQ(got.reply.kind, uiengine::MethodReply::Kind::kSuccess) << method;
        return got.reply;
    };
    const auto setEnabled = [&](bool enabled) {
        call(contract::method::kSetStartsWithSystem,
             uiengine::EncodableMap{{contract::key::kEnabled, enabled}});
    };
    EXPECT_EQ(call(contract::method::kStartsWithSystem).value, uiengine::EncodableValue(false));

    setEnabled(true);
    EXPECT_EQ(call(contract::method::kStartsWithSystem).value, uiengine::EncodableValue(true));
    wchar_t program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    wchar_t command[MAX_PATH + 16] = {};
    DWORD size = sizeof(command);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, zov::platform::kRunKey, L"ZOV Zivez", RRF_RT_REG_SZ,
                           nullptr, command, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(command), L"\"" + std::wstring(program) + L"\" --startup");

    setEnabled(false);
    EXPECT_EQ(call(contract::method::kStartsWithSystem).value, uiengine::EncodableValue(false));
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, zov::platform::kRunKey, L"ZOV Zivez", RRF_RT_ANY,
                           nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}

// The numbers the window asked the UI to dial, in order.
std::vector<std::string> DialRequests(const FakeWindowContent& content) {
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < content.events().size(); ++i) {
        if (content.events()[i] != zov::sip_channel::event::kDialRequest) continue;
        const auto* map = content.eventArguments()[i].GetIf<uiengine::EncodableMap>();
        const uiengine::EncodableValue* number =
            map ? map->Find(zov::sip_channel::key::kNumber) : nullptr;
        const auto* text = number ? number->GetIf<std::string>() : nullptr;
        numbers.push_back(text ? *text : "<no number>");
    }
    return numbers;
}

// What a second start sends the running window.
LRESULT SendDialAddress(HWND window, ULONG_PTR tag, const std::string& bytes) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

TEST_F(MainWindowTest, ADialRequestWaitsForTheUiAndOnlyTheLastOneGoes) {
    Create(false);
    window_->RequestDial({"1001"});
    window_->RequestDial({"1002"});
    EXPECT_TRUE(DialRequests(*content_).empty()) << "the UI has not initialized yet";
    content_->Call(zov::sip_channel::method::kInitialize);
    EXPECT_EQ(DialRequests(*content_), std::vector<std::string>{"1002"});
    window_->RequestDial({"1003"});
    EXPECT_EQ(DialRequests(*content_), (std::vector<std::string>{"1002", "1003"}));
}

TEST_F(MainWindowTest, ASecondStartsAddressIsDialledOnlyWhenItIsOneAndOurs) {
    Create(false);
    content_->Call(zov::sip_channel::method::kInitialize);
    EXPECT_TRUE(SendDialAddress(Window(), host::kDialAddressCopyData, "tel:+55%2011%203456-7890"));
    EXPECT_EQ(DialRequests(*content_), std::vector<std::string>{"+55 11 3456-7890"});

    // Another program's data, text that is no address, and one too long.
    EXPECT_FALSE(SendDialAddress(Window(), host::kDialAddressCopyData + 1, "tel:1002"));
    EXPECT_TRUE(SendDialAddress(Window(), host::kDialAddressCopyData, "https://example.com"));
    EXPECT_TRUE(
        SendDialAddress(Window(), host::kDialAddressCopyData, std::string("tel:1002\0x", 10)));
    EXPECT_TRUE(
        SendDialAddress(Window(), host::kDialAddressCopyData, "tel:" + std::string(300, '1')));
    EXPECT_EQ(DialRequests(*content_), std::vector<std::string>{"+55 11 3456-7890"});
}

// Any program on the desktop can send the window an address. It never
// reaches the UI while the window stays hidden in the tray: the window comes
// forward first. A feature code goes as one the user has to confirm.
TEST_F(MainWindowTest, AnAddressSentToTheHiddenWindowBringsItForward) {
    Create(true);
    ASSERT_TRUE(window_->InTray());
    content_->Call(zov::sip_channel::method::kInitialize);
    EXPECT_TRUE(SendDialAddress(Window(), host::kDialAddressCopyData, "tel:*21*0900%23"));
    EXPECT_FALSE(window_->InTray());
    EXPECT_NE(IsWindowVisible(Window()), FALSE);
    std::vector<uiengine::EncodableValue> sent;
    for (std::size_t i = 0; i < content_->events().size(); ++i) {
        if (content_->events()[i] == zov::sip_channel::event::kDialRequest) {
            sent.push_back(content_->eventArguments()[i]);
        }
    }
    const std::vector<uiengine::EncodableValue> expected{
        uiengine::EncodableMap{{"number", std::string("*21*0900#")}, {"confirm", true}}};
    EXPECT_EQ(sent, expected);
}

TEST_F(MainWindowTest, NoViewMeansNoWindow) {
    auto window = std::make_unique<host::MainWindow>(
        std::make_unique<FakeWindowContent>(USER_DEFAULT_SCREEN_DPI, false), false);
    EXPECT_FALSE(
        window->CreateWindowAt(host::kWindowTitleUtf16, host::kWindowOrigin, host::kWindowSize));
    window.reset();
    WNDCLASSW unused{};
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), host::kMainWindowClass, &unused))
        << "the class is unregistered with the last window object";
}

}  // namespace
