// The tray icon in this very process, on a private display with a tray host,
// clicked as a user clicks it. Each way back from the tray removes the icon
// from inside the icon's, the balloon's or the menu's own signal, while Qt's
// handler still has work to do with them; the sanitizer build turns an
// object freed too early into a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>

#include <memory>
#include <optional>
#include <string>

#include "tray_icon.h"
#include "x_session.h"

namespace zovtest {
namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
constexpr std::chrono::milliseconds kDeadline{10000};

XSession* g_session = nullptr;

// Runs this process's event loop, where the clicks arrive, until `condition`.
template <class Condition>
bool ProcessUntil(Condition condition) {
    QDeadlineTimer deadline(kDeadline);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::optional<XWindow> Await(std::optional<XWindow> (XSession::*find)(pid_t)) {
    std::optional<XWindow> window;
    ProcessUntil([&] { return (window = (g_session->*find)(getpid())).has_value(); });
    return window;
}

enum class Way { kBalloonClick, kIconClick, kMenuOpen };

class TrayIconTest : public ::testing::TestWithParam<Way> {};

TEST_P(TrayIconTest, RestoringRemovesTheIconOnlyAfterQtIsDoneWithIt) {
    int restored = 0;
    int quit = 0;
    host::TrayIcon tray(
        [&] {
            ++restored;
            tray.Remove();
        },
        [&] { ++quit; });
    ASSERT_TRUE(tray.Add());
    const std::optional<XWindow> icon = Await(&XSession::FindTrayIcon);
    ASSERT_TRUE(icon) << "the tray host did not embed the icon";

    switch (GetParam()) {
        case Way::kBalloonClick: {
            tray.ShowBalloon(QStringLiteral("Chamada recebida"), QStringLiteral("1002"));
            const auto balloon = Await(&XSession::FindPopup);
            ASSERT_TRUE(balloon) << "no balloon";
            ASSERT_TRUE(g_session->Click(*balloon, 20, 20, kLeftButton));
            break;
        }
        case Way::kIconClick:
            ASSERT_TRUE(g_session->Click(*icon, 8, 8, kLeftButton));
            break;
        case Way::kMenuOpen: {
            ASSERT_TRUE(g_session->Click(*icon, 8, 8, kRightButton));
            const auto menu = Await(&XSession::FindPopup);
            ASSERT_TRUE(menu) << "no menu";
            // Two items of one height: "Abrir ZOV Zivez", then "Sair".
            const auto [width, height] = g_session->SizeOf(*menu);
            ASSERT_TRUE(g_session->Click(*menu, width / 2, height / 4, kLeftButton));
            break;
        }
    }
    ASSERT_TRUE(ProcessUntil([&] { return restored > 0; })) << "the click did not restore";
    EXPECT_FALSE(tray.Shown());
    EXPECT_TRUE(ProcessUntil([&] { return !g_session->FindTrayIcon(getpid()); }));
    // Let Qt finish the click and delete what was removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(quit, 0);

    // The icon comes back for the next stay in the tray.
    ASSERT_TRUE(tray.Add());
    EXPECT_TRUE(Await(&XSession::FindTrayIcon));
}

INSTANTIATE_TEST_SUITE_P(Ways, TrayIconTest,
                         ::testing::Values(Way::kBalloonClick, Way::kIconClick, Way::kMenuOpen),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Way::kBalloonClick:
                                     return "BalloonClick";
                                 case Way::kIconClick:
                                     return "IconClick";
                                 default:
                                     return "MenuOpen";
                             }
                         });

}  // namespace
}  // namespace zovtest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The display must exist before Qt connects to it; no session bus, so Qt
    // docks an X11 tray icon and draws the balloon itself.
    zovtest::XSession session;
    if (!session.error().empty() || !session.StartTrayHost()) {
        std::fprintf(stderr, "no X session: %s\n", session.error().c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zov-no-bus", 1);
    zovtest::g_session = &session;
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
