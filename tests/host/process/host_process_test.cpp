// The softphone as a real process on a real X server: single instance, the
// hidden start, the tray and its menu, minimising with and without a tray
// host, the exit codes, and the first events its UI module receives.
//
// Each test gets its own Xvfb with openbox, its own runtime, home and config
// folders (so the single-instance socket is private to it) and its own copy of
// the program folder with the test UI module in data/app.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "child_process.h"
#include "softphone.h"
#include "wait_until.h"
#include "x_session.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

// Generous: under `ctest -j` a Qt Quick start on llvmpipe shares two cores.
constexpr auto kStartDeadline = 30s;
constexpr auto kChangeDeadline = 10s;
constexpr auto kExitDeadline = 15s;
// Nothing marks the absence of a reaction, so the tests that expect none
// watch for one this long after the moment it would have been caused.
constexpr auto kQuietPeriod = 1500ms;

constexpr char kTitle[] = "ZOV Zivez";
constexpr char kExitedZero[] = "exited with status 0";
constexpr char kOfflineEvent[] = R"(event registration {"state":"offline"})";
constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;

template <class Cond>
bool HoldsFor(std::chrono::milliseconds period, Cond cond) {
    return !WaitUntil([&] { return !cond(); }, period);
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Whether the process has liblinphone in memory: the program loads the SIP
// engine only when the UI module first asks it for something.
bool LoadedTheEngine(const Softphone& phone) {
    std::ifstream maps("/proc/" + std::to_string(phone.pid()) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("liblinphone") != std::string::npos) return true;
    }
    return false;
}

std::string FirstLogText(const Softphone& phone) {
    const auto texts = phone.LogTexts();
    return texts.empty() ? std::string() : texts.front();
}

class SoftphoneProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = detail::MakeTempDir("zov-process-test");
        ASSERT_FALSE(home_.empty());
        const std::string runtime = home_ + "/runtime";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ + "/cache").c_str(), 1);
        // No session bus: Qt would otherwise start one through X11
        // autolaunch, which outlives the test, and look for a D-Bus tray.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-bus").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        session_ = std::make_unique<XSession>();
        ASSERT_EQ(session_->error(), "");
        ASSERT_TRUE(session_->StartWindowManager()) << session_->error();
        program_ = std::make_unique<ProgramFolder>(ZOV_PROCESS_TEST_MODULE_DIR);
        ASSERT_EQ(program_->error(), "");
    }

    void TearDown() override {
        phones_.clear();
        session_.reset();
        program_.reset();
        detail::RemoveTree(home_);
    }

    void StartTrayHost() { ASSERT_TRUE(session_->StartTrayHost()) << session_->error(); }

    Softphone& Start(const std::vector<std::string>& arguments, const std::string& calls = {},
                     const ProgramFolder* program = nullptr) {
        const std::string log = home_ + "/ui-" + std::to_string(phones_.size()) + ".log";
        phones_.push_back(std::make_unique<Softphone>(
            (program ? program : program_.get())->executable(), arguments, log, calls));
        EXPECT_EQ(phones_.back()->error(), "");
        return *phones_.back();
    }

    // The main window once it is on screen and the window manager has taken
    // it in (so it is on the taskbar and answers minimise requests).
    std::optional<XWindow> ShownWindow(const Softphone& phone,
                                       std::chrono::milliseconds deadline = kStartDeadline) {
        std::optional<XWindow> window;
        const auto shown = [&] {
            return window && session_->IsOnScreen(*window) && session_->IsManaged(*window);
        };
        if (WaitUntil(
                [&] {
                    window = session_->FindWindow(phone.pid(), kTitle);
                    return shown();
                },
                deadline)) {
            return window;
        }
        ADD_FAILURE() << "the window is not on screen; the program said:\n" << phone.Output();
        return std::nullopt;
    }

    std::optional<XWindow> TrayIcon(const Softphone& phone,
                                    std::chrono::milliseconds deadline = kStartDeadline) {
        std::optional<XWindow> icon;
        if (WaitUntil([&] { return (icon = session_->FindTrayIcon(phone.pid())).has_value(); },
                      deadline)) {
            return icon;
        }
        ADD_FAILURE() << "no tray icon; the program said:\n" << phone.Output();
        return std::nullopt;
    }

    // The window exists from the start (hidden, so the window manager can
    // tell its frame early) but is neither on screen nor on the taskbar.
    bool NeverShown(const Softphone& phone) {
        const auto window = session_->FindWindow(phone.pid(), kTitle);
        return !window || (!session_->IsOnScreen(*window) && !session_->IsManaged(*window));
    }

    bool Logged(const Softphone& phone, const std::string& text) {
        return WaitUntil([&] { return Contains(phone.LogTexts(), text); }, kChangeDeadline);
    }

    std::string home_;
    std::unique_ptr<XSession> session_;
    std::unique_ptr<ProgramFolder> program_;
    std::vector<std::unique_ptr<Softphone>> phones_;
};

TEST_F(SoftphoneProcessTest, PlainStartShowsTheWindowAndClosingItExitsZero) {
    Softphone& phone = Start({});
    const auto window = ShownWindow(phone);
    ASSERT_TRUE(window);
    EXPECT_EQ(session_->FindTrayIcon(phone.pid()), std::nullopt);
    EXPECT_TRUE(Logged(phone, "frame"));
    EXPECT_EQ(FirstLogText(phone), "started []");
    EXPECT_FALSE(LoadedTheEngine(phone)) << "nothing asked for the engine yet";

    ASSERT_TRUE(session_->Close(*window));
    EXPECT_EQ(phone.WaitForExit(kExitDeadline), kExitedZero) << phone.Output();

    // The instance is given up on the way out, so the next start runs.
    Softphone& next = Start({});
    EXPECT_TRUE(ShownWindow(next));
}

// The window manager frames the window; the frame is part of the window's
// outer size, which is what the program sets, at its origin.
TEST_F(SoftphoneProcessTest, TheWindowTakesItsOuterSizeWithTheFrameAndTheKeyboard) {
    Softphone& phone = Start({});
    const auto window = ShownWindow(phone);
    ASSERT_TRUE(window);
    // Shown and in front without a click (the tests' window manager does not
    // focus new windows by itself).
    EXPECT_TRUE(WaitUntil([&] { return session_->IsActive(*window); }, kChangeDeadline));
    std::optional<XSession::Rectangle> outer;
    EXPECT_TRUE(WaitUntil(
        [&] {
            outer = session_->OuterGeometryOf(*window);
            return outer == XSession::Rectangle{10, 10, 315, 465};
        },
        kChangeDeadline))
        << "outer " << (outer ? outer->x : -1) << "," << (outer ? outer->y : -1) << " "
        << (outer ? outer->width : -1) << "x" << (outer ? outer->height : -1);
    const auto [width, height] = session_->SizeOf(*window);
    EXPECT_LT(height, 465) << "the title bar is part of the outer size";
    EXPECT_LE(width, 315);
}

TEST_F(SoftphoneProcessTest, FirstEventIsOfflineAndARefusedRegisterStillGetsARegistrationEvent) {
    // "register" before "initialize" is refused; the tick after it must still
    // report the registration state, which proves the channel handler and the
    // running pump share the window's state.
    Softphone& phone = Start({}, "register=5");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto texts = phone.LogTexts();
            return std::count(texts.begin(), texts.end(), kOfflineEvent) >= 2;
        },
        kStartDeadline))
        << phone.Output();

    std::vector<std::string> channel;
    for (const std::string& text : phone.LogTexts()) {
        if (text.rfind("event ", 0) == 0 || text.rfind("reply ", 0) == 0) channel.push_back(text);
    }
    ASSERT_GE(channel.size(), 3u);
    EXPECT_EQ(channel[0], kOfflineEvent);
    EXPECT_EQ(channel[1], "reply register error sip");
    EXPECT_EQ(channel[2], kOfflineEvent);
    EXPECT_TRUE(LoadedTheEngine(phone)) << "the first engine call loads it";
}

TEST_F(SoftphoneProcessTest, MissingUiModuleExitsOne) {
    ProgramFolder bare(kNoUiModule);
    ASSERT_EQ(bare.error(), "");
    Softphone& phone = Start({}, {}, &bare);
    EXPECT_EQ(phone.WaitForExit(kExitDeadline), "exited with status 1") << phone.Output();
    EXPECT_FALSE(phone.LogExists());
}

// How the first instance's window is out of sight when the second start comes.
enum class PutAway { kInTheTray, kMinimisedOnTheTaskbar };

class SecondStartTest : public SoftphoneProcessTest,
                        public ::testing::WithParamInterface<PutAway> {};

TEST_P(SecondStartTest, ExitsZeroAndBringsTheRunningWindowToTheFront) {
    Softphone* first = nullptr;
    if (GetParam() == PutAway::kInTheTray) {
        StartTrayHost();
        first = &Start({"--startup"});
        ASSERT_TRUE(TrayIcon(*first));
    } else {
        first = &Start({});
        const auto window = ShownWindow(*first);
        ASSERT_TRUE(window);
        ASSERT_TRUE(session_->Minimise(*window));
        ASSERT_TRUE(WaitUntil([&] { return session_->StateOf(*window) == WmState::kIconic; },
                              kChangeDeadline));
    }

    Softphone& second = Start({});
    EXPECT_EQ(second.WaitForExit(kExitDeadline), kExitedZero) << second.Output();
    // The second start hands over before it loads any UI.
    EXPECT_FALSE(second.LogExists());

    std::optional<XWindow> window;
    EXPECT_TRUE(WaitUntil(
        [&] {
            window = session_->FindWindow(first->pid(), kTitle);
            return window && session_->IsOnScreen(*window) &&
                   session_->StateOf(*window) == WmState::kNormal && session_->IsActive(*window);
        },
        kChangeDeadline));
    EXPECT_EQ(session_->FindTrayIcon(first->pid()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(PutAway, SecondStartTest,
                         ::testing::Values(PutAway::kInTheTray, PutAway::kMinimisedOnTheTaskbar),
                         [](const auto& info) {
                             return info.param == PutAway::kInTheTray ? "InTheTray"
                                                                      : "MinimisedOnTheTaskbar";
                         });

TEST_F(SoftphoneProcessTest, HiddenSecondStartExitsZeroQuietlyAndChangesNothing) {
    StartTrayHost();
    Softphone& first = Start({"--startup"});
    const auto icon = TrayIcon(first);
    ASSERT_TRUE(icon);

    Softphone& second = Start({"--startup"});
    EXPECT_EQ(second.WaitForExit(kExitDeadline), kExitedZero);
    EXPECT_EQ(second.Output(), "");
    EXPECT_FALSE(second.LogExists());

    EXPECT_TRUE(HoldsFor(kQuietPeriod, [&] {
        return NeverShown(first) && session_->FindTrayIcon(first.pid()) == icon;
    }));
}

TEST_F(SoftphoneProcessTest, HiddenStartStaysInTheTrayUntilTheIconIsClicked) {
    StartTrayHost();
    Softphone& phone = Start({"--startup"});
    const auto icon = TrayIcon(phone);
    ASSERT_TRUE(icon);
    // The pump runs in the tray too.
    EXPECT_TRUE(Logged(phone, kOfflineEvent));
    // A window that was ever mapped would have drawn a frame on screen.
    EXPECT_TRUE(NeverShown(phone));
    EXPECT_FALSE(Contains(phone.LogTexts(), "frame"));
    EXPECT_EQ(FirstLogText(phone), R"(started ["--startup"])");

    ASSERT_TRUE(session_->Click(*icon, 8, 8, kLeftButton));
    EXPECT_TRUE(ShownWindow(phone, kChangeDeadline));
    EXPECT_TRUE(Logged(phone, "frame"));
    EXPECT_TRUE(WaitUntil([&] { return !session_->FindTrayIcon(phone.pid()); }, kChangeDeadline));
}

TEST_F(SoftphoneProcessTest, HiddenStartWithoutATrayHostShowsTheWindow) {
    Softphone& phone = Start({"--startup"});
    EXPECT_TRUE(ShownWindow(phone));
    EXPECT_TRUE(Logged(phone, "frame"));
}

TEST_F(SoftphoneProcessTest, MinimiseHidesToTheTrayAndAClickOnTheIconRestores) {
    StartTrayHost();
    Softphone& phone = Start({});
    const auto window = ShownWindow(phone);
    ASSERT_TRUE(window);
    EXPECT_EQ(session_->FindTrayIcon(phone.pid()), std::nullopt);

    // Twice: restoring removes the icon, and minimising again must add it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(session_->Minimise(*window));
        const auto icon = TrayIcon(phone, kChangeDeadline);
        ASSERT_TRUE(icon);
        // Hidden, not minimised: gone from the taskbar as well.
        EXPECT_TRUE(WaitUntil(
            [&] { return !session_->IsOnScreen(*window) && !session_->IsManaged(*window); },
            kChangeDeadline));

        ASSERT_TRUE(session_->Click(*icon, 8, 8, kLeftButton));
        // Active too: the window comes back in front. Qt sends that request
        // once the window is exposed, so waiting for it also keeps the next
        // minimise from being undone by a late activation.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return session_->IsOnScreen(*window) && session_->IsManaged(*window) &&
                       session_->IsActive(*window) && !session_->FindTrayIcon(phone.pid());
            },
            kChangeDeadline));
    }
}

TEST_F(SoftphoneProcessTest, MinimiseWithoutATrayHostStaysOnTheTaskbar) {
    Softphone& phone = Start({});
    const auto window = ShownWindow(phone);
    ASSERT_TRUE(window);

    ASSERT_TRUE(session_->Minimise(*window));
    ASSERT_TRUE(
        WaitUntil([&] { return session_->StateOf(*window) == WmState::kIconic; }, kChangeDeadline));
    // The host reacts to the minimise after the window manager has made it,
    // so watch that it does not go on to hide the window.
    EXPECT_TRUE(HoldsFor(kQuietPeriod, [&] {
        return session_->StateOf(*window) == WmState::kIconic && session_->IsManaged(*window);
    }));
    EXPECT_EQ(session_->FindTrayIcon(phone.pid()), std::nullopt);
}

TEST_F(SoftphoneProcessTest, SairInTheTrayMenuExitsZero) {
    StartTrayHost();
    Softphone& phone = Start({"--startup"});
    const auto icon = TrayIcon(phone);
    ASSERT_TRUE(icon);

    ASSERT_TRUE(session_->Click(*icon, 8, 8, kRightButton));
    std::optional<XWindow> menu;
    ASSERT_TRUE(WaitUntil([&] { return (menu = session_->FindPopup(phone.pid())).has_value(); },
                          kChangeDeadline));
    // Two items of one height: "Abrir ZOV Zivez", then "Sair".
    const auto [width, height] = session_->SizeOf(*menu);
    ASSERT_TRUE(session_->Click(*menu, width / 2, height * 3 / 4, kLeftButton));

    EXPECT_EQ(phone.WaitForExit(kExitDeadline), kExitedZero) << phone.Output();
}

// With the tray host gone for good the icon cannot come back: the window does,
// so the user is never left with neither.
TEST_F(SoftphoneProcessTest, TheWindowComesBackWhenTheTrayHostIsGone) {
    StartTrayHost();
    Softphone& phone = Start({"--startup"});
    ASSERT_TRUE(TrayIcon(phone));
    session_->StopTrayHost();
    EXPECT_TRUE(ShownWindow(phone, kChangeDeadline));
}

TEST_F(SoftphoneProcessTest, TrayIconComesBackWhenTheTrayHostRestarts) {
    StartTrayHost();
    Softphone& phone = Start({"--startup"});
    ASSERT_TRUE(TrayIcon(phone));

    session_->StopTrayHost();
    StartTrayHost();
    const auto icon = TrayIcon(phone, kChangeDeadline);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(NeverShown(phone));

    ASSERT_TRUE(session_->Click(*icon, 8, 8, kLeftButton));
    EXPECT_TRUE(ShownWindow(phone, kChangeDeadline));
}

}  // namespace
}  // namespace zov::test
