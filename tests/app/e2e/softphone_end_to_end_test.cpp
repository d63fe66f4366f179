// The softphone as a user runs it: the real program with the product's UI
// module, under Xvfb with a window manager, logged in to the Kamailio
// provider by typing and clicking, calling and being called by liblinphone
// peers. What it stored is read back from the files it wrote. Each test runs
// in a Secret Service, home and data folder of its own (a saved login would
// otherwise carry over), so ctest runs them one per process.

#include <gtest/gtest.h>
#include <linphone/core.h>
#include <sys/stat.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "call_history.h"
#include "child_process.h"
#include "kamailio_server.h"
#include "sip_peer.h"
#include "softphone.h"
#include "x_session.h"

namespace zovtest {
namespace {

using namespace std::chrono_literals;

constexpr char kTitle[] = "ZOV Zivez";
// The connection chip's dot when the extension is online.
constexpr unsigned kOnlineGreen = 0x2E7D32;
// The underline of a focused text field.
constexpr unsigned kBrandBlue = 0x0068B2;

// Where the controls sit in the 315 x 465 window, in window coordinates.
struct Spot {
    int x;
    int y;
};
struct Area {
    int x;
    int y;
    int width;
    int height;
};
constexpr Area kNumberFieldBox{16, 70, 284, 56};
constexpr Area kDestinationUnderline{40, 225, 235, 45};
// The tab bar at the window's bottom edge: "Discador", "Histórico",
// "Contatos", "Ajustes", and how far above that edge it is.
constexpr int kTabX[] = {39, 118, 197, 276};
constexpr int kTabAboveBottom = 25;
constexpr Spot kAddContact{157, 93};
constexpr Area kContactNameUnderline{40, 185, 235, 35};
constexpr Spot kFirstContact{120, 150};
// The microphone slider's thumb at 0 dB, and where it sits at -30 dB.
constexpr Spot kMicrophoneThumb{243, 195};
constexpr int kMicrophoneLeftEnd = 22;
// "Iniciar com o sistema" on the settings tab scrolled to its end: its x, and
// how far above the window's bottom edge it is.
constexpr Spot kStartupSwitch{268, 251};
// The call panel's buttons, first to third, whatever the state.
constexpr Spot kPanelButton[] = {{157, 142}, {157, 204}, {157, 266}};
// "Mudo" and "Teclado" under a connected call's three buttons, and where
// "Teclado" sits while the keypad shows; the keypad's "1" and its step from
// key to key.
constexpr Spot kMuteToggle{84, 328};
constexpr Spot kKeypadToggle{231, 328};
constexpr Spot kKeypadToggleOpen{231, 350};
constexpr Spot kKeypadOne{63, 160};
constexpr Spot kKeypadStep{94, 41};

// The password LogIn types, as a test looks for it.
constexpr char kPassword[] = "senha1001";

// Whether `bytes` hold `text` in UTF-8 or in UTF-16 (as Qt keeps strings).
bool Holding(const std::string& bytes, const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    return static_cast<bool>(file << bytes);
}

// Every regular file at or under `path` that holds `text`.
std::vector<std::string> FilesHolding(const std::string& path, const std::string& text) {
    std::vector<std::string> found;
    const auto look = [&](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (Holding(bytes, text)) found.push_back(file.string());
    };
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        look(path);
        return found;
    }
    // Error codes throughout: a socket or a file that goes away while the
    // folders are walked is skipped, not thrown.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path, std::filesystem::directory_options::skip_permission_denied, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) look(it->path());
    }
    return found;
}

struct ProcessFigures {
    long residentKiB = 0;
    int descriptors = 0;
};

ProcessFigures FiguresOf(pid_t pid) {
    ProcessFigures figures;
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream status(process + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) figures.residentKiB = std::atol(line.c_str() + 6);
    }
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(process + "/fd", error);
         it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++figures.descriptors;
    }
    return figures;
}

class SoftphoneEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME, the XDG folders and the Secret Service come from the wrapper
        // script; the history goes to a folder of this test.
        const char* home = std::getenv("HOME");
        ASSERT_NE(home, nullptr);
        localData_ = std::string(home) + "/local";
        ASSERT_TRUE(mkdir(localData_.c_str(), 0700) == 0 || errno == EEXIST);
        setenv("LOCALAPPDATA", localData_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        session_ = std::make_unique<XSession>();
        ASSERT_EQ(session_->error(), "");
        ASSERT_TRUE(session_->StartWindowManager()) << session_->error();
        program_ = std::make_unique<ProgramFolder>(ZOV_PRODUCT_MODULE_DIR);
        ASSERT_EQ(program_->error(), "");
        peer_ = std::make_unique<SipPeer>("1002", "senha1002");
        ASSERT_TRUE(WaitUntil([&] { return peer_->Registered(); }));
    }

    void TearDown() override {
        phone_.reset();
        peer_.reset();
        session_.reset();
        program_.reset();
    }

    // Starts the program and waits for its window on screen.
    XWindow Start() {
        phone_.reset();
        phone_ = std::make_unique<Softphone>(program_->executable(), std::vector<std::string>{},
                                             localData_ + "/ui.log");
        EXPECT_EQ(phone_->error(), "");
        std::optional<XWindow> window;
        const bool shown = WaitUntil(
            [&] {
                window = session_->FindWindow(phone_->pid(), kTitle);
                return window && session_->IsOnScreen(*window) && session_->IsManaged(*window);
            },
            20s);
        EXPECT_TRUE(shown) << phone_->Output();
        return window.value_or(0);
    }

    // Types the login of 1001 on the login screen, from the moment the
    // window is in front and without a click, as a user who starts typing at
    // once does, and waits for the home screen's chip to show it online.
    void LogIn(XWindow window, bool remember) {
        ASSERT_TRUE(WaitUntil([&] { return session_->IsActive(window); }, 10s))
            << "the window did not come to the front";
        ASSERT_TRUE(session_->Type("1001"));
        ASSERT_TRUE(session_->Key("Tab"));
        ASSERT_TRUE(session_->Type("senha1001"));
        if (remember) {
            // "Lembrar ramal e senha" comes next in the keyboard order.
            ASSERT_TRUE(session_->Key("Tab"));
            ASSERT_TRUE(session_->Key("space"));
            ASSERT_TRUE(session_->Key("shift+Tab"));
        }
        KeepPollingFor(300ms);  // the last keys have been drawn
        Snap(window, "login");
        ASSERT_TRUE(session_->Key("Return"));
        if (!ShowsOnline(window)) {
            Snap(window, "login-failed");
            FAIL() << "the chip never turned green";
        }
    }

    // Keys typed before the keyboard focus has reached a field are lost:
    // waits for the focused field's blue outline or underline inside `area`,
    // and clicks into the field, as a user would, when it does not come.
    bool Focus(XWindow window, const Area& area) {
        const auto focused = [&] {
            return session_->CountPixels(window, area.x, area.y, area.width, area.height,
                                         kBrandBlue, 24) > 100;
        };
        // A screen that is still changing (the pad coming back after a call)
        // gets a few seconds before any click.
        if (WaitUntil(focused, 5s)) return true;
        for (int click = 0; click < 3; ++click) {
            if (!session_->Click(window, area.x + area.width / 2, area.y + area.height / 4, 1)) {
                return false;
            }
            if (WaitUntil(focused, 2s)) return true;
        }
        return false;
    }

    bool ClickTab(XWindow window, int tab) {
        return session_->Click(window, kTabX[tab],
                               session_->SizeOf(window).second - kTabAboveBottom, 1);
    }

    void Press(XWindow window, int panelButton) {
        KeepPollingFor(300ms);  // the panel has redrawn for the latest state
        ASSERT_TRUE(
            session_->Click(window, kPanelButton[panelButton].x, kPanelButton[panelButton].y, 1));
    }

    bool ShowsOnline(XWindow window) {
        return WaitUntil(
            [&] { return session_->CountPixels(window, 150, 0, 165, 56, kOnlineGreen, 24) > 20; },
            20s);
    }

    void Snap(XWindow window, const char* name) {
        // Kept for a person to look at when ZOV_SCREENSHOT_DIR is set.
        if (const char* folder = std::getenv("ZOV_SCREENSHOT_DIR")) {
            EXPECT_TRUE(session_->Screenshot(window, std::string(folder) + "/" + name + ".png"));
        }
    }

    // Another start of the program with `arguments`, as a browser's or
    // xdg-open's click on a link makes; it hands over and exits.
    void StartAgain(const std::vector<std::string>& arguments) {
        Softphone second(program_->executable(), arguments, localData_ + "/second.log");
        ASSERT_EQ(second.error(), "");
        EXPECT_EQ(second.WaitForExit(15s), "exited with status 0") << second.Output();
    }

    std::vector<QJsonObject> HistoryLines() {
        std::vector<QJsonObject> lines;
        QFile file(zov::CallHistory(QStringLiteral("1001")).file());
        if (!file.open(QIODevice::ReadOnly)) return lines;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
        }
        return lines;
    }

    std::string localData_;
    std::unique_ptr<XSession> session_;
    std::unique_ptr<ProgramFolder> program_;
    std::unique_ptr<SipPeer> peer_;
    std::unique_ptr<Softphone> phone_;
};

TEST_F(SoftphoneEndToEndTest, LogInCallHangUpAndComeBackLoggedIn) {
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, true);
    Snap(window, "home");

    // The dial pad has the keyboard focus; letters and brackets are dropped.
    peer_->SetAutoAnswer(true);
    ASSERT_TRUE(Focus(window, kNumberFieldBox));
    ASSERT_TRUE(session_->Type("(10)02x"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    EXPECT_EQ(peer_->RemoteUser(), "1001");
    KeepPollingFor(500ms);
    Snap(window, "call-connected");
    Press(window, 2);  // "Encerrar"
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }, 10s));

    std::vector<QJsonObject> lines;
    ASSERT_TRUE(WaitUntil([&] { return (lines = HistoryLines()).size() == 1; }));
    EXPECT_EQ(lines[0].value("peer").toString(), QStringLiteral("1002"));
    EXPECT_FALSE(lines[0].value("incoming").toBool());
    EXPECT_TRUE(lines[0].value("answered").toBool());

    ASSERT_TRUE(session_->Close(window));
    EXPECT_EQ(phone_->WaitForExit(15s), "exited with status 0");

    // The saved login logs in by itself; a call from the peer reaches it.
    const XWindow again = Start();
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(ShowsOnline(again)) << "the saved login did not log in";
    peer_->SetAutoAnswer(false);
    ASSERT_TRUE(peer_->Dial("1001"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallOutgoingRinging; }, 10s));
    KeepPollingFor(500ms);
    Snap(again, "call-incoming");
    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return (lines = HistoryLines()).size() == 2; }));
    EXPECT_TRUE(lines[1].value("incoming").toBool());
    EXPECT_FALSE(lines[1].value("answered").toBool());
}

TEST_F(SoftphoneEndToEndTest, HoldResumeTransferAndAnswerFromTheCallPanel) {
    SipPeer third("1003", "senha1003");
    ASSERT_TRUE(WaitUntil([&] { return third.Registered(); }));
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);

    const auto dial = [&] {
        ASSERT_TRUE(Focus(window, kNumberFieldBox));
        ASSERT_TRUE(session_->Key("ctrl+a"));
        ASSERT_TRUE(session_->Type("1002"));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    };
    const auto consult = [&] {
        Press(window, 1);  // "Transferência assistida"
        const bool focused = Focus(window, kDestinationUnderline);
        Snap(window, "consultation-dialog");
        ASSERT_TRUE(focused);
        ASSERT_TRUE(session_->Type("1003"));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallIncomingReceived; }, 15s));
        KeepPollingFor(500ms);
        Snap(window, "call-consulting");
        ASSERT_EQ(third.Answer(), 0);
        ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallStreamsRunning; }, 15s));
        EXPECT_EQ(peer_->State(), LinphoneCallPausedByRemote);
    };

    // Hold and resume.
    dial();
    Press(window, 0);  // "Colocar em espera"
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallPausedByRemote; }));
    KeepPollingFor(500ms);
    Snap(window, "call-held");
    Press(window, 0);  // "Retomar"
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }));
    // Held by the other side.
    ASSERT_EQ(peer_->Hold(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallPaused; }));
    KeepPollingFor(500ms);
    Snap(window, "call-remote-hold");
    ASSERT_EQ(peer_->Resume(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }));

    // An attended transfer, completed: 1002 ends up talking to 1003.
    consult();
    KeepPollingFor(500ms);
    Snap(window, "call-consult-ready");
    Press(window, 0);  // "Concluir transferência"
    ASSERT_TRUE(WaitUntil(
        [&] {
            return peer_->RemoteUser() == "1003" && peer_->State() == LinphoneCallStreamsRunning;
        },
        15s));
    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr && third.Call() == nullptr; }));

    // One cancelled: the call to 1002 comes back.
    dial();
    consult();
    Press(window, 1);  // "Cancelar consulta"
    ASSERT_TRUE(WaitUntil(
        [&] { return third.Call() == nullptr && peer_->State() == LinphoneCallStreamsRunning; }));
    Press(window, 2);  // "Encerrar"
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));

    // An incoming call answered from the panel.
    ASSERT_TRUE(third.Dial("1001"));
    ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallOutgoingRinging; }));
    Press(window, 0);  // "Atender"
    ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallStreamsRunning; }));
    ASSERT_EQ(third.Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return third.Call() == nullptr; }));
}

TEST_F(SoftphoneEndToEndTest, KeypadDigitsAndMuteDuringACall) {
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    ASSERT_TRUE(Focus(window, kNumberFieldBox));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    KeepPollingFor(500ms);
    Snap(window, "call-incall-controls");

    // Keys clicked, then typed on the keyboard; letters are not keys.
    ASSERT_TRUE(session_->Click(window, kKeypadToggle.x, kKeypadToggle.y, 1));
    KeepPollingFor(500ms);
    ASSERT_TRUE(session_->Click(window, kKeypadOne.x, kKeypadOne.y, 1));                      // "1"
    ASSERT_TRUE(session_->Click(window, kKeypadOne.x, kKeypadOne.y + 3 * kKeypadStep.y, 1));  // "*"
    ASSERT_TRUE(WaitUntil([&] { return peer_->ReceivedDigits() == "1*"; }, 10s))
        << peer_->ReceivedDigits();
    ASSERT_TRUE(session_->Type("x#0"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->ReceivedDigits() == "1*#0"; }, 10s))
        << peer_->ReceivedDigits();
    KeepPollingFor(500ms);
    Snap(window, "call-keypad");

    // Muted, with the keypad closed again.
    ASSERT_TRUE(session_->Click(window, kKeypadToggleOpen.x, kKeypadToggleOpen.y, 1));
    KeepPollingFor(500ms);
    ASSERT_TRUE(session_->Click(window, kMuteToggle.x, kMuteToggle.y, 1));
    KeepPollingFor(500ms);
    Snap(window, "call-muted");
    Press(window, 2);  // "Encerrar"
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
}

TEST_F(SoftphoneEndToEndTest, AContactDialledAndALevelKeptAcrossARestart) {
    peer_->SetAutoAnswer(true);
    XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);

    // A contact added through the form, then tapped: its number lands in the
    // dial pad, which places the call.
    ASSERT_TRUE(ClickTab(window, 2));
    KeepPollingFor(1s);
    Snap(window, "tab-contacts-empty");
    ASSERT_TRUE(session_->Click(window, kAddContact.x, kAddContact.y, 1));
    const bool nameFocused = Focus(window, kContactNameUnderline);
    Snap(window, "contact-form");
    ASSERT_TRUE(nameFocused);
    ASSERT_TRUE(session_->Type("  Maria Silva "));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(session_->Type("10-02"));
    ASSERT_TRUE(session_->Key("Return"));
    KeepPollingFor(1s);
    Snap(window, "tab-contacts");
    const QString contacts = QString::fromStdString(localData_) + "/ZOV Zivez/contacts";
    ASSERT_TRUE(session_->Click(window, kFirstContact.x, kFirstContact.y, 1));
    ASSERT_TRUE(Focus(window, kNumberFieldBox)) << "the dialer did not come forward";
    peer_->SetAutoAnswer(false);
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallIncomingReceived; }, 15s));
    KeepPollingFor(500ms);
    Snap(window, "call-progress");
    ASSERT_EQ(peer_->Answer(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    Press(window, 2);  // "Encerrar"
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));

    ASSERT_TRUE(ClickTab(window, 1));
    KeepPollingFor(1s);
    Snap(window, "tab-history");

    // The microphone slider dragged to its far left: -30 dB, kept by the
    // host and shown again after a restart.
    ASSERT_TRUE(ClickTab(window, 3));
    KeepPollingFor(1s);
    Snap(window, "tab-settings");
    ASSERT_TRUE(
        session_->Drag(window, kMicrophoneThumb.x, kMicrophoneThumb.y, 2, kMicrophoneThumb.y));
    KeepPollingFor(1s);
    Snap(window, "tab-settings-moved");
    ASSERT_TRUE(session_->Close(window));
    EXPECT_EQ(phone_->WaitForExit(15s), "exited with status 0");

    window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    ASSERT_TRUE(ClickTab(window, 3));
    KeepPollingFor(1s);
    Snap(window, "tab-settings-restarted");
    const auto thumbAt = [&](int x) {
        return session_->CountPixels(window, x - 10, kMicrophoneThumb.y - 10, 20, 20, kBrandBlue,
                                     24) > 60;
    };
    EXPECT_TRUE(thumbAt(kMicrophoneLeftEnd)) << "the microphone is not at -30 dB";
    EXPECT_FALSE(thumbAt(kMicrophoneThumb.x));
}

// Whatever brings the window back, it comes back with the keyboard in the
// field that had it: the extension is typed in parts around a restore from
// the taskbar, a second start and a restore from the tray, and the login
// still reaches the provider as 1001.
TEST_F(SoftphoneEndToEndTest, TheLoginFieldKeepsTheKeyboardWhereverTheWindowComesBackFrom) {
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    const auto active = [&] {
        return WaitUntil([&] { return session_->IsOnScreen(window) && session_->IsActive(window); },
                         10s);
    };
    const auto minimised = [&] {
        return session_->Minimise(window) &&
               WaitUntil([&] { return !session_->IsOnScreen(window); }, 10s);
    };
    ASSERT_TRUE(active());
    ASSERT_TRUE(session_->Type("1"));

    // No tray host yet, so the window stays on the taskbar and a click there
    // activates it.
    ASSERT_TRUE(minimised());
    ASSERT_TRUE(session_->Activate(window));
    ASSERT_TRUE(active()) << "not back from the taskbar";
    ASSERT_TRUE(session_->Type("0"));

    ASSERT_TRUE(minimised());
    Softphone second(program_->executable(), {}, localData_ + "/second.log");
    EXPECT_EQ(second.WaitForExit(15s), "exited with status 0") << second.Output();
    ASSERT_TRUE(active()) << "not brought back by the second start";
    ASSERT_TRUE(session_->Type("0"));

    ASSERT_TRUE(session_->StartTrayHost()) << session_->error();
    ASSERT_TRUE(minimised());
    std::optional<XWindow> icon;
    ASSERT_TRUE(
        WaitUntil([&] { return (icon = session_->FindTrayIcon(phone_->pid())).has_value(); }, 10s));
    ASSERT_TRUE(session_->Click(*icon, 8, 8, 1));
    ASSERT_TRUE(active()) << "not back from the tray";
    ASSERT_TRUE(session_->Type("1"));

    ASSERT_TRUE(session_->Key("Tab"));
    ASSERT_TRUE(session_->Type("senha1001"));
    KeepPollingFor(300ms);
    Snap(window, "login-after-restores");
    ASSERT_TRUE(session_->Key("Return"));
    EXPECT_TRUE(ShowsOnline(window)) << "the extension typed in parts did not arrive whole";
}

// Click-to-call: a link clicked before the login waits in the dial pad; one
// clicked while online with no call dials at once and brings the window
// back from the taskbar.
TEST_F(SoftphoneEndToEndTest, AClickedTelephoneLinkReachesTheRunningSoftphone) {
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    StartAgain({"callto:1002"});
    LogIn(window, false);
    ASSERT_TRUE(Focus(window, kNumberFieldBox));
    KeepPollingFor(500ms);
    Snap(window, "click-to-call-waiting");
    EXPECT_EQ(peer_->Call(), nullptr) << "a link clicked before the login is not dialled";
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallIncomingReceived; }, 15s))
        << "the dial pad did not hold 1002";
    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return HistoryLines().size() == 1; }));

    ASSERT_TRUE(session_->Minimise(window));
    ASSERT_TRUE(WaitUntil([&] { return session_->StateOf(window) == WmState::kIconic; }));
    StartAgain({"tel:10%2002"});
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallIncomingReceived; }, 15s));
    EXPECT_EQ(peer_->RemoteUser(), "1001");
    EXPECT_TRUE(WaitUntil([&] { return session_->StateOf(window) == WmState::kNormal; }))
        << "the window did not come back";
    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));

    // "Iniciar com o sistema" writes the desktop's autostart entry. The tab
    // is scrolled to its end, where the switch keeps its distance from the
    // bottom whatever the audio blocks above hold.
    ASSERT_TRUE(ClickTab(window, 3));
    KeepPollingFor(1s);
    for (int notch = 0; notch < 15; ++notch) ASSERT_TRUE(session_->Click(window, 157, 200, 5));
    KeepPollingFor(1s);
    const std::string entry =
        std::string(std::getenv("XDG_CONFIG_HOME")) + "/autostart/br.com.zov.Zivez.desktop";
    ASSERT_FALSE(QFile::exists(QString::fromStdString(entry)));
    ASSERT_TRUE(session_->Click(window, kStartupSwitch.x,
                                session_->SizeOf(window).second - kStartupSwitch.y, 1));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(QString::fromStdString(entry)); }));
    KeepPollingFor(500ms);
    Snap(window, "tab-settings-startup");
}

// The password typed at the login and kept in the Secret Service is nowhere
// else: not in what the program printed, not in any file written under the
// test's home, data, config and runtime folders (the Secret Service keeps its
// keyring there encrypted), and not in the program's command line or
// environment, across a login, a call and a login from the saved password.
TEST_F(SoftphoneEndToEndTest, ThePasswordIsNowhereButInTheSecretService) {
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, true);
    peer_->SetAutoAnswer(true);
    ASSERT_TRUE(Focus(window, kNumberFieldBox));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    Press(window, 2);  // "Encerrar"
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
    ASSERT_TRUE(session_->Close(window));
    ASSERT_EQ(phone_->WaitForExit(15s), "exited with status 0");

    const XWindow again = Start();
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(ShowsOnline(again)) << "the saved login did not log in";
    const std::string process = "/proc/" + std::to_string(phone_->pid());
    EXPECT_EQ(FilesHolding(process + "/cmdline", kPassword), std::vector<std::string>{});
    EXPECT_EQ(FilesHolding(process + "/environ", kPassword), std::vector<std::string>{});
    ASSERT_TRUE(session_->Close(again));
    ASSERT_EQ(phone_->WaitForExit(15s), "exited with status 0");
    EXPECT_EQ(Holding(phone_->Output(), kPassword), false) << "the program printed it";

    // The search itself finds the password in either encoding.
    const std::string scratch = std::filesystem::path(std::getenv("HOME")).parent_path();
    const std::string planted = localData_ + "/planted";
    ASSERT_TRUE(WriteFile(planted, std::string("x\0s\0e\0n\0h\0a\0001\0000\0000\0001\0", 20)));
    EXPECT_EQ(FilesHolding(scratch, kPassword), std::vector<std::string>{planted});
    std::filesystem::remove(planted);

    EXPECT_EQ(FilesHolding(scratch, kPassword), std::vector<std::string>{});
}

// Long use through the whole program, run by hand (scripts/long-use.sh):
// ZOV_LONG_USE_CALLS calls (200 unless set) dialled from the dial pad,
// answered by the peer and hung up with "Encerrar", with the program's
// resident memory and open descriptors printed after call 50 and the last.
TEST_F(SoftphoneEndToEndTest, DISABLED_LongUse) {
    const char* wanted = std::getenv("ZOV_LONG_USE_CALLS");
    const int calls = wanted != nullptr ? std::atoi(wanted) : 200;
    ASSERT_GE(calls, 50);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    peer_->SetAutoAnswer(true);
    ProcessFigures first;
    for (int call = 1; call <= calls; ++call) {
        ASSERT_TRUE(Focus(window, kNumberFieldBox)) << "call " << call;
        // The field keeps the last number dialled: type it anew over it.
        ASSERT_TRUE(session_->Key("ctrl+a"));
        ASSERT_TRUE(session_->Type("1002"));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s))
            << "call " << call;
        Press(window, 2);  // "Encerrar"
        ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; })) << "call " << call;
        if (call == 50) first = FiguresOf(phone_->pid());
        if (call % 50 == 0 || call == calls) {
            const ProcessFigures now = FiguresOf(phone_->pid());
            std::printf("after call %4d: resident %7.1f MiB, %3d open descriptors\n", call,
                        now.residentKiB / 1024.0, now.descriptors);
            std::fflush(stdout);
        }
    }
    const ProcessFigures last = FiguresOf(phone_->pid());
    std::printf(
        "%d calls through the program: resident %+.1f MiB and %+d descriptors from "
        "call 50 to call %d\n",
        calls, (last.residentKiB - first.residentKiB) / 1024.0,
        last.descriptors - first.descriptors, calls);
    ASSERT_TRUE(WaitUntil([&] { return HistoryLines().size() == static_cast<size_t>(calls); }));
}

}  // namespace
}  // namespace zovtest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new zovtest::KamailioEnvironment);
    return RUN_ALL_TESTS();
}
