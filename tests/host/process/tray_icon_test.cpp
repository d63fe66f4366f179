// The tray icon in this very process, on a private display with a tray host,
// clicked as a user clicks it. Each way back from the tray removes the icon
// from inside the icon's, the balloon's or the menu's own signal, while Qt's
// handler still has work to do with them; the sanitizer build turns an
// object freed too early into a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include <memory>
#include <optional>
#include <string>

#include "event_pump.h"
#include "qt_events.h"
#include "registration_look.h"
#include "tray_icon.h"
#include "tray_status.h"
#include "x_session.h"

namespace zov::test {
namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
XSession* g_session = nullptr;

std::optional<XWindow> Await(std::optional<XWindow> (XSession::*find)(pid_t)) {
    std::optional<XWindow> window;
    WaitUntil([&] { return (window = (g_session->*find)(getpid())).has_value(); });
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
    ASSERT_TRUE(WaitUntil([&] { return restored > 0; })) << "the click did not restore";
    EXPECT_FALSE(tray.Shown());
    EXPECT_TRUE(WaitUntil([&] { return !g_session->FindTrayIcon(getpid()); }));
    // Let Qt finish the click and delete what was removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(quit, 0);

    // The icon comes back for the next stay in the tray.
    ASSERT_TRUE(tray.Add());
    EXPECT_TRUE(Await(&XSession::FindTrayIcon));
}

TEST(TrayStatusTest, TooltipNamesTheExtensionAndItsStateAndTheBadgeHasTheStatesColour) {
    using host::RegistrationState;
    const struct {
        RegistrationState code;
        const char* extension;
        bool doNotDisturb;
        const char* tooltip;
        const char* colour;
    } cases[] = {
        {RegistrationState::Ok, "1001", false, "ZOV Zivez · Ramal 1001 · Conectado", "#2E7D32"},
        {RegistrationState::Ok, "1001", true, "ZOV Zivez · Ramal 1001 · Não perturbe", "#C62828"},
        {RegistrationState::Progress, "1001", false, "ZOV Zivez · Ramal 1001 · Conectando…",
         "#EF6C00"},
        {RegistrationState::Progress, "1001", true, "ZOV Zivez · Ramal 1001 · Conectando…",
         "#EF6C00"},
        {RegistrationState::None, "1001", false, "ZOV Zivez · Ramal 1001 · Desconectado",
         "#EF6C00"},
        {RegistrationState::Failed, "1001", true, "ZOV Zivez · Ramal 1001 · Desconectado",
         "#EF6C00"},
        {RegistrationState::Cleared, "1001", false, "ZOV Zivez · Ramal 1001 · Desconectado",
         "#EF6C00"},
        {host::kRegistrationUnreported, "", false, "ZOV Zivez · Desconectado", "#EF6C00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::TrayStatusFor(c.code, c.extension, c.doNotDisturb),
                  (host::TrayStatus{c.tooltip, c.colour}))
            << static_cast<int32_t>(c.code) << " " << c.doNotDisturb;
    }
    // The calls the UI counts as missed follow the state, in its colour.
    const struct {
        RegistrationState code;
        bool doNotDisturb;
        int32_t missed;
        const char* tooltip;
    } missedCases[] = {
        {RegistrationState::Ok, false, 1, "ZOV Zivez · Ramal 1001 · Conectado · 1 chamada perdida"},
        {RegistrationState::Ok, false, 2,
         "ZOV Zivez · Ramal 1001 · Conectado · 2 chamadas perdidas"},
        {RegistrationState::Ok, true, 2,
         "ZOV Zivez · Ramal 1001 · Não perturbe · 2 chamadas perdidas"},
        {RegistrationState::Failed, false, 12,
         "ZOV Zivez · Ramal 1001 · Desconectado · 12 chamadas perdidas"},
    };
    for (const auto& c : missedCases) {
        EXPECT_EQ(host::TrayStatusFor(c.code, "1001", c.doNotDisturb, c.missed),
                  (host::TrayStatus{
                      c.tooltip, host::TrayStatusFor(c.code, "1001", c.doNotDisturb).badgeColour}))
            << c.missed;
    }
}

// Asked every tick, the follower answers only when the registration, the
// extension, do not disturb or the missed calls moved, and then with what the
// tray must say.
TEST(TrayStatusTest, TheFollowerAnswersOnlyForAChange) {
    using host::RegistrationState;
    host::TrayStatusFollower follower;
    const struct {
        RegistrationState code;
        const char* extension;
        bool doNotDisturb;
        int32_t missed;
        bool answers;
    } ticks[] = {
        {RegistrationState::None, "", false, 0, true},
        {RegistrationState::None, "", false, 0, false},
        {RegistrationState::Progress, "1001", false, 0, true},
        {RegistrationState::Progress, "1001", false, 0, false},
        {RegistrationState::Ok, "1001", false, 0, true},
        {RegistrationState::Ok, "1001", false, 0, false},
        {RegistrationState::Ok, "1001", true, 0, true},
        {RegistrationState::Ok, "1001", true, 0, false},
        {RegistrationState::Ok, "1001", true, 2, true},
        {RegistrationState::Ok, "1001", true, 2, false},
        {RegistrationState::Ok, "1001", true, 0, true},
        {RegistrationState::Ok, "1002", true, 0, true},
        {RegistrationState::Failed, "1002", true, 0, true},
    };
    for (const auto& tick : ticks) {
        SCOPED_TRACE(std::string(tick.extension) + " " + std::to_string(int(tick.code)) + " " +
                     std::to_string(tick.missed));
        const std::optional<host::TrayStatus> answer =
            follower.StatusIfChanged(tick.code, tick.extension, tick.doNotDisturb, tick.missed);
        ASSERT_EQ(answer.has_value(), tick.answers);
        if (answer) {
            EXPECT_EQ(*answer, host::TrayStatusFor(tick.code, tick.extension, tick.doNotDisturb,
                                                   tick.missed));
        }
    }
}

unsigned Rgb(const char* colour) { return unsigned(std::stoul(colour + 1, nullptr, 16)); }

// The badge as the tray host draws the icon: a dot of the state's colour,
// and not the other colour, after each change (offline and failed from
// online, where a stale icon would still be green).
TEST(TrayBadgeTest, TheIconAndItsTooltipFollowTheRegistration) {
    namespace look = zov::registration_look;
    host::TrayIcon tray([] {}, [] {});
    ASSERT_TRUE(tray.Add());
    const std::optional<XWindow> icon = Await(&XSession::FindTrayIcon);
    ASSERT_TRUE(icon) << "the tray host did not embed the icon";
    EXPECT_EQ(tray.ToolTip(), "ZOV Zivez") << "before the first report";
    const auto [width, height] = g_session->SizeOf(*icon);
    const auto pixels = [&](const char* colour) {
        return g_session->CountPixels(*icon, 0, 0, width, height, Rgb(colour), 6);
    };
    const char* colours[] = {look::kOnlineColour, look::kDoNotDisturbColour,
                             look::kNotOnlineColour};
    using host::RegistrationState;
    const struct {
        RegistrationState code;
        bool doNotDisturb;
        const char* shown;
    } changes[] = {{RegistrationState::Progress, false, look::kNotOnlineColour},
                   {RegistrationState::Ok, false, look::kOnlineColour},
                   {RegistrationState::Ok, true, look::kDoNotDisturbColour},
                   {RegistrationState::None, true, look::kNotOnlineColour},
                   {RegistrationState::Ok, false, look::kOnlineColour},
                   {RegistrationState::Failed, false, look::kNotOnlineColour}};
    for (const auto& change : changes) {
        SCOPED_TRACE(static_cast<int32_t>(change.code));
        const host::TrayStatus status =
            host::TrayStatusFor(change.code, "1001", change.doNotDisturb);
        tray.ShowStatus(status);
        EXPECT_EQ(tray.ToolTip().toStdString(), status.tooltip);
        EXPECT_TRUE(WaitUntil([&] { return pixels(change.shown) >= 4; }))
            << change.shown << " not drawn: " << pixels(change.shown);
        for (const char* other : colours) {
            if (std::string_view(other) == change.shown) continue;
            EXPECT_EQ(pixels(other), 0) << other;
        }
    }
    // Taken again when the icon comes back from being removed.
    tray.Remove();
    ASSERT_TRUE(WaitUntil([&] { return !g_session->FindTrayIcon(getpid()); }));
    ASSERT_TRUE(tray.Add());
    const std::optional<XWindow> again = Await(&XSession::FindTrayIcon);
    ASSERT_TRUE(again);
    EXPECT_TRUE(WaitUntil([&] {
        return g_session->CountPixels(*again, 0, 0, width, height, Rgb(look::kNotOnlineColour),
                                      6) >= 4;
    }));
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
}  // namespace zov::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The display must exist before Qt connects to it; no session bus, so Qt
    // docks an X11 tray icon and draws the balloon itself.
    zov::test::XSession session;
    if (!session.error().empty() || !session.StartTrayHost()) {
        std::fprintf(stderr, "no X session: %s\n", session.error().c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zov-no-bus", 1);
    zov::test::g_session = &session;
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The clicks arrive through this process's event loop.
    const zov::test::QtEventsBetweenPolls qtEvents;
    return RUN_ALL_TESTS();
}
