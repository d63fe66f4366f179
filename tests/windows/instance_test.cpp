// Two processes of the host: the second start hands over to the first (or,
// hidden, leaves it alone), with its click-to-call address, and exits with 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "executable_folder.h"
#include "fake_window_content.h"
#include "main_window.h"
#include "message_pump.h"
#include "tray_probe.h"
#include "wide_text.h"
#include "window_constants.h"

namespace {

using wintest::FakeWindowContent;
using wintest::kWaitLimit;
using wintest::TrayIconExists;
using zov::test::WaitUntil;

class HostProcess {
public:
    explicit HostProcess(const std::wstring& arguments) {
        const std::wstring program =
            host::ExecutableFolder(*host::ExecutablePath()) + L"\\zov_softphone_test_host.exe";
        std::wstring line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        started_ = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &info_) != FALSE;
    }
    ~HostProcess() {
        if (!started_) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(info_.hProcess, 9);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }

    bool started() const { return started_; }
    // Without blocking: whether it has ended, and then with which code.
    std::optional<DWORD> ExitCode() const {
        DWORD code = STILL_ACTIVE;
        if (!GetExitCodeProcess(info_.hProcess, &code) || code == STILL_ACTIVE) return std::nullopt;
        return code;
    }
    // The exit code, or nothing while it still runs at the limit.
    std::optional<DWORD> WaitForExit() {
        if (WaitForSingleObject(info_.hProcess, 15000) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION info_{};
};

HWND RunningWindow() { return FindWindowW(host::kMainWindowClass, host::kWindowTitleUtf16); }

// Every message posted to `window` before this returns has been handled.
bool HandledEverythingPosted(HWND window) {
    static ULONG_PTR token = 0;
    ++token;
    PostMessageW(window, wintest::kProbeMessage, token, 0);
    return WaitUntil(
        [&] {
            return reinterpret_cast<ULONG_PTR>(GetPropW(window, wintest::kProbeProperty)) == token;
        },
        kWaitLimit);
}

bool InTray(HWND window) { return !IsWindowVisible(window) && TrayIconExists(window); }

TEST(SingleInstanceTest, SecondStartHandsOverAndHiddenSecondStartStaysQuiet) {
    ASSERT_EQ(RunningWindow(), nullptr) << "a host is already running";
    HostProcess first(L"--startup");
    ASSERT_TRUE(first.started());
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (window = RunningWindow()) != nullptr; }, kWaitLimit));
    ASSERT_TRUE(WaitUntil([&] { return InTray(window); }, kWaitLimit))
        << "the hidden start goes to the tray";

    {
        HostProcess second(L"");
        EXPECT_EQ(second.WaitForExit(), 0u);
    }
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kWaitLimit));
    EXPECT_FALSE(TrayIconExists(window)) << "restoring removes the icon";
    EXPECT_FALSE(IsIconic(window));

    PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return InTray(window); }, kWaitLimit));
    {
        HostProcess hidden(L"--startup");
        EXPECT_EQ(hidden.WaitForExit(), 0u);
    }
    ASSERT_TRUE(HandledEverythingPosted(window));
    EXPECT_TRUE(InTray(window)) << "a hidden second start posts nothing";

    // Only the exact option starts hidden.
    for (const wchar_t* notTheOption : {L"--Startup", L"--startup2"}) {
        HostProcess second(notTheOption);
        EXPECT_EQ(second.WaitForExit(), 0u);
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kWaitLimit))
            << host::ToUtf8(notTheOption);
        PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return InTray(window); }, kWaitLimit));
    }

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
    EXPECT_FALSE(IsWindow(window));
}

TEST(SingleInstanceTest, AClickedTelephoneLinkReachesTheRunningWindow) {
    // This test is the running instance: its mutex, its window.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, host::kInstanceMutexName);
    ASSERT_NE(mutex, nullptr);
    auto content = std::make_unique<FakeWindowContent>();
    FakeWindowContent* view = content.get();
    host::MainWindow running(std::move(content), true);
    ASSERT_TRUE(
        running.CreateWindowAt(host::kWindowTitleUtf16, host::kWindowOrigin, host::kWindowSize));
    ASSERT_TRUE(WaitUntil([&] { return running.InTray(); }, kWaitLimit));
    view->Call("initialize");

    {
        // The shell starts the program with the link as it is.
        HostProcess second(L"tel:+55%2011%203456-7890");
        ASSERT_TRUE(second.started());
        // The window takes the address while this thread handles messages.
        ASSERT_TRUE(WaitUntil([&] { return second.ExitCode().has_value(); }, kWaitLimit));
        EXPECT_EQ(second.ExitCode(), 0u);
    }
    EXPECT_TRUE(WaitUntil([&] { return !running.InTray(); }, kWaitLimit)) << "and comes forward";
    std::vector<uiengine::EncodableValue> dialled;
    for (std::size_t i = 0; i < view->events().size(); ++i) {
        if (view->events()[i] == "dialRequest") dialled.push_back(view->eventArguments()[i]);
    }
    const std::vector<uiengine::EncodableValue> expected{
        uiengine::EncodableMap{{"number", std::string("+55 11 3456-7890")}, {"confirm", false}}};
    EXPECT_EQ(dialled, expected);
    CloseHandle(mutex);
}

TEST(SingleInstanceTest, RunningInstanceWithoutAWindowYetStillEndsTheStartWithZero) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, host::kInstanceMutexName);
    ASSERT_NE(mutex, nullptr);
    ASSERT_EQ(RunningWindow(), nullptr);
    HostProcess second(L"");
    EXPECT_EQ(second.WaitForExit(), 0u);
    EXPECT_EQ(RunningWindow(), nullptr);
    CloseHandle(mutex);
}

}  // namespace

namespace {

// GetModuleFileNameW fills a 260-unit buffer; a path that does not fit in it
// with its terminator ends the start with 1 before anything else is made.
TEST(SingleInstanceTest, ExecutablePathOf260UnitsEndsTheStartWithOne) {
    const std::wstring folder = host::ExecutableFolder(*host::ExecutablePath());
    const std::wstring name = L"\\zov_softphone_test_host.exe";
    std::wstring deep = folder + L"\\long";
    CreateDirectoryW(deep.c_str(), nullptr);
    // One folder whose name brings the program's path to exactly 260 units.
    const std::size_t missing = 260 - (deep.size() + 1 + name.size());
    deep += L"\\" + std::wstring(missing, L'x');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring program = deep + name;
    ASSERT_EQ(program.size(), 260u);
    ASSERT_TRUE(CopyFileW((folder + name).c_str(), program.c_str(), FALSE));

    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &info) != FALSE;
    if (started) {
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 15000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        EXPECT_EQ(code, 1u);
        EXPECT_EQ(RunningWindow(), nullptr);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    DeleteFileW(program.c_str());
    RemoveDirectoryW(deep.c_str());
    if (!started) GTEST_SKIP() << "Wine does not start a program at a 260-unit path";
}

}  // namespace
