// The program as the Debian package installs it, started through the link in
// bin/ of a scratch root ($ZOV_INSTALLED_PROGRAM, set by package_test.sh):
// it finds its UI module and runtime files from there, shows its window
// under Xvfb, answers a tel: link opened with xdg-open through its desktop
// entry (package_test.sh puts the root's bin/ and share/ first), and exits
// with 0 when the window is closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "child_process.h"
#include "softphone.h"
#include "wait_until.h"
#include "x_session.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

TEST(InstalledProgramTest, ShowsItsWindowAndExitsWhenClosed) {
    const char* program = std::getenv("ZOV_INSTALLED_PROGRAM");
    ASSERT_NE(program, nullptr) << "run through package_test.sh";
    const char* scratch = std::getenv("ZOV_INSTALL_SCRATCH");
    ASSERT_NE(scratch, nullptr);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    XSession session;
    ASSERT_EQ(session.error(), "");
    ASSERT_TRUE(session.StartWindowManager()) << session.error();
    Softphone phone(program, {}, std::string(scratch) + "/ui.log");
    ASSERT_EQ(phone.error(), "");

    std::optional<XWindow> window;
    const bool shown = WaitUntil(
        [&] {
            window = session.FindWindow(phone.pid(), "ZOV Zivez");
            return window && session.IsOnScreen(*window) && session.IsManaged(*window);
        },
        20s);
    ASSERT_TRUE(shown) << phone.Output();
    // The UI module loaded: the login screen's blue "Entrar" button is drawn.
    const auto [width, height] = session.SizeOf(*window);
    EXPECT_TRUE(WaitUntil(
        [&] { return session.CountPixels(*window, 0, 0, width, height, 0x0068B2, 24) > 500; }, 10s))
        << phone.Output();
    if (const char* folder = std::getenv("ZOV_SCREENSHOT_DIR")) {
        EXPECT_TRUE(session.Screenshot(*window, std::string(folder) + "/installed-login.png"));
    }

    // A link opened as a desktop opens it starts a second instance through
    // the desktop entry, which hands over and brings the window back.
    ASSERT_TRUE(session.Minimise(*window));
    ASSERT_TRUE(WaitUntil([&] { return session.StateOf(*window) == WmState::kIconic; }, 10s));
    Softphone link("/usr/bin/xdg-open", {"tel:1002"}, std::string(scratch) + "/xdg-open.log");
    ASSERT_EQ(link.error(), "");
    EXPECT_EQ(link.WaitForExit(15s), "exited with status 0") << link.Output();
    EXPECT_TRUE(WaitUntil([&] { return session.StateOf(*window) == WmState::kNormal; }, 10s))
        << "the link did not reach the running program";

    ASSERT_TRUE(session.Close(*window));
    EXPECT_EQ(phone.WaitForExit(15s), "exited with status 0") << phone.Output();
}

}  // namespace
}  // namespace zov::test
