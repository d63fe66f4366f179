// The softphone as a user runs it: the real program with the product's UI
// module, under Xvfb with a window manager, logged in to the Kamailio
// provider by typing and clicking, calling and being called by liblinphone
// peers. What it stored is read back from the files it wrote. Each test runs
// in a Secret Service, home and data folder of its own (a saved login would
// otherwise carry over), so ctest runs them one per process. Controls are
// found as a screen reader finds them, by role and accessible name in the
// window's accessibility tree, and clicked where that tree says they are.

#include <gtest/gtest.h>
#include <linphone/core.h>
#include <sys/stat.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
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

#include "accessible_tree.h"
#include "call_history.h"
#include "child_process.h"
#include "kamailio_server.h"
#include "notification_server.h"
#include "qt_events.h"
#include "registration_look.h"
#include "sip_peer.h"
#include "softphone.h"
#include "x_session.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

constexpr char kTitle[] = "ZOV Zivez";
// The connection chip's dot when the extension is online, "#RRGGBB".
const unsigned kOnlineGreen = std::stoul(zov::registration_look::kOnlineColour + 1, nullptr, 16);
// The brand colour, of a slider's thumb and the track left of it.
constexpr unsigned kBrandBlue = 0x0068B2;

// A control as the accessibility tree names it: AT-SPI's role and the
// accessible name.
struct Control {
    const char* role;
    std::string name;
};
constexpr char kButton[] = "push button";
constexpr char kToggle[] = "check box";
constexpr char kField[] = "text";

const Control kExtensionField{kField, zov::registration_look::kExtensionWord};
const Control kPasswordField{"password text", ""};
const Control kRememberLogin{kToggle, "Lembrar ramal e senha"};
const Control kOnlineChip{kButton, zov::registration_look::kOnlineLabel};
const Control kDoNotDisturbChip{kButton, zov::registration_look::kDoNotDisturbLabel};
const Control kNumberField{kField, "Número"};
const Control kDestinationField{kField, "Ramal de destino"};
const Control kAddContact{kButton, "Adicionar contato"};
const Control kContactNameField{kField, "Nome"};
const Control kNoContacts{"label", "Nenhum contato salvo."};
const Control kMicrophoneSlider{"slider", "Volume do microfone"};
// The level sliders' range, in decibels.
constexpr double kLowestLevel = -30;
constexpr double kHighestLevel = 6;
const Control kStartupSwitch{kToggle, "Iniciar com o sistema"};
// "Mudo" and "Teclado" under a connected call's buttons: buttons that stay
// pressed, checked while their function is on.
const Control kMuteToggle{kButton, "Mudo"};
const Control kKeypadToggle{kButton, "Teclado"};
// The call panel's state line, which goes on with the peer and the time.
constexpr char kStateLine[] = "label";
// What the keypad has sent, above its keys.
const Control kSentDigits{"label", "Dígitos enviados"};

// The tab bar's tabs.
Control Tab(const char* name) { return {"page tab", name}; }
// A key of the keypad, a button of the call panel, or any other button.
Control Button(const char* name) { return {kButton, name}; }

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
        // Qt publishes its accessibility tree only when asked, or when a
        // screen reader runs.
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        session_ = std::make_unique<XSession>();
        ASSERT_EQ(session_->error(), "");
        ASSERT_TRUE(session_->StartWindowManager()) << session_->error();
        program_ = std::make_unique<ProgramFolder>(ZOV_PRODUCT_MODULE_DIR);
        ASSERT_EQ(program_->error(), "");
        peer_ = std::make_unique<SipPeer>("1002", "senha1002");
        ASSERT_TRUE(WaitUntil([&] { return peer_->Registered(); }));
    }

    void TearDown() override {
        tree_.reset();
        phone_.reset();
        peer_.reset();
        session_.reset();
        program_.reset();
    }

    // Starts the program and waits for its window on screen and in the
    // accessibility tree.
    XWindow Start() {
        phone_.reset();
        phone_ = std::make_unique<Softphone>(program_->executable(), std::vector<std::string>{},
                                             localData_ + "/ui.log");
        EXPECT_EQ(phone_->error(), "");
        tree_ = std::make_unique<AccessibleTree>(phone_->pid());
        EXPECT_EQ(tree_->error(), "");
        std::optional<XWindow> window;
        const bool shown = WaitUntil(
            [&] {
                window = session_->FindWindow(phone_->pid(), kTitle);
                return window && session_->IsOnScreen(*window) && session_->IsManaged(*window) &&
                       tree_->Window(kTitle).has_value();
            },
            20s);
        EXPECT_TRUE(shown) << phone_->Output() << tree_->Describe();
        return window.value_or(0);
    }

    // The fixture's peer (1002) and `third` answer by themselves; the program
    // is started and logged in without keeping the login. 0 on a failure.
    XWindow LogInBesideAnsweringPeers(SipPeer& third) {
        EXPECT_TRUE(WaitUntil([&] { return third.Registered(); }));
        peer_->SetAutoAnswer(true);
        third.SetAutoAnswer(true);
        const XWindow window = Start();
        if (window == 0) return 0;
        LogIn(window, false);
        return HasFatalFailure() ? 0 : window;
    }

    // Types the login of 1001 on the login screen, from the moment the
    // window is in front and without a click, as a user who starts typing at
    // once does, and waits for the home screen's chip to show it online.
    void LogIn(XWindow window, bool remember) {
        ASSERT_TRUE(WaitUntil([&] { return session_->IsActive(window); }, 10s))
            << "the window did not come to the front";
        ASSERT_TRUE(session_->Type("1001"));
        ASSERT_TRUE(session_->Key("Tab"));
        ASSERT_TRUE(session_->Type(kPassword));
        if (remember) {
            // "Lembrar ramal e senha" comes next in the keyboard order.
            ASSERT_TRUE(session_->Key("Tab"));
            ASSERT_TRUE(session_->Key("space"));
            ASSERT_TRUE(session_->Key("shift+Tab"));
        }
        ASSERT_TRUE(WaitUntil([&] { return LoginTyped(remember); })) << tree_->Describe();
        Snap(window, "login");
        ASSERT_TRUE(session_->Key("Return"));
        if (!ShowsOnline(window)) {
            Snap(window, "login-failed");
            FAIL() << "the chip never turned green\n" << tree_->Describe();
        }
    }

    // Every key of the login has arrived, the focus is back in the password
    // field, and the box is ticked as asked. The password is counted, never
    // read.
    bool LoginTyped(bool remember) {
        const std::optional<AccessibleNode> extension = Find(kExtensionField);
        const std::optional<AccessibleNode> password = Find(kPasswordField);
        const std::optional<AccessibleNode> box = Find(kRememberLogin);
        return extension && extension->Text() == "1001" && password && password->Focused() &&
               password->CharacterCount() == static_cast<int>(sizeof kPassword - 1) && box &&
               box->Checked() == remember;
    }

    // The control that shows now, or nothing.
    std::optional<AccessibleNode> Find(const Control& control) {
        return tree_->Find(control.role, control.name);
    }

    // The place of `area` in the window's coordinates.
    std::optional<XSession::Rectangle> InWindow(XWindow window, const ScreenArea& area) {
        const std::optional<XSession::Rectangle> client = session_->ScreenGeometryOf(window);
        if (!client) return std::nullopt;
        return XSession::Rectangle{area.x - client->x, area.y - client->y, area.width, area.height};
    }

    // Where the control shows and takes input, once it has stayed put, in
    // the window's coordinates.
    std::optional<XSession::Rectangle> PlaceOf(XWindow window, const Control& control) {
        const std::optional<ScreenArea> area = tree_->SettledPlace(control.role, control.name);
        return area ? InWindow(window, *area) : std::nullopt;
    }

    // Clicks the middle of the control, as a user does.
    ::testing::AssertionResult ClickOn(XWindow window, const Control& control) {
        const std::optional<XSession::Rectangle> place = PlaceOf(window, control);
        if (!place) {
            return ::testing::AssertionFailure()
                   << "no " << control.role << " '" << control.name << "' to click in:\n"
                   << tree_->Describe();
        }
        if (!session_->Click(window, place->x + place->width / 2, place->y + place->height / 2,
                             1)) {
            return ::testing::AssertionFailure() << "the click failed";
        }
        return ::testing::AssertionSuccess();
    }

    // Keys typed before the keyboard focus has reached a field are lost:
    // waits for the field to have the focus, and clicks into it, as a user
    // would, when it does not come.
    ::testing::AssertionResult Focus(XWindow window, const Control& field) {
        const auto focused = [&] {
            const std::optional<AccessibleNode> node = Find(field);
            return node && node->Focused();
        };
        // A screen that is still changing (the pad coming back after a call)
        // gets a few seconds before any click.
        if (WaitUntil(focused, 5s)) return ::testing::AssertionSuccess();
        for (int click = 0; click < 3; ++click) {
            if (const auto clicked = ClickOn(window, field); !clicked) return clicked;
            if (WaitUntil(focused, 2s)) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "'" << field.name << "' never had the focus in:\n"
                                             << tree_->Describe();
    }

    // Waits until the control shows (a screen has come, a state has been
    // drawn).
    ::testing::AssertionResult Shows(const Control& control) {
        if (WaitUntil([&] { return Find(control).has_value(); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "no " << control.role << " '" << control.name << "' in:\n"
               << tree_->Describe();
    }

    // Waits until a control of `role` whose name starts with `start` shows.
    ::testing::AssertionResult Shows(const char* role, const std::string& start) {
        if (WaitUntil([&] { return tree_->FindStartingWith(role, start).has_value(); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no " << role << " '" << start << "…' in:\n"
                                             << tree_->Describe();
    }

    // The control shows whole inside the window and above the tab bar: the
    // dialer shows it without scrolling.
    ::testing::AssertionResult InView(XWindow window, const Control& control) {
        const std::optional<XSession::Rectangle> tabs = PlaceOf(window, Tab("Discador"));
        const std::optional<XSession::Rectangle> place = PlaceOf(window, control);
        if (!tabs || !place) {
            return ::testing::AssertionFailure() << "no " << control.name << " or no tab bar in:\n"
                                                 << tree_->Describe();
        }
        const int width = session_->SizeOf(window).first;
        if (place->x < 0 || place->x + place->width > width || place->y < 0 ||
            place->y + place->height > tabs->y) {
            return ::testing::AssertionFailure()
                   << control.name << " at " << place->x << "," << place->y << " " << place->width
                   << "x" << place->height << " is not wholly above the tab bar at " << tabs->y
                   << " in a window " << width << " wide";
        }
        return ::testing::AssertionSuccess();
    }

    // A button of the call panel, once the panel shows it for the latest
    // state.
    void Press(XWindow window, const char* panelButton) {
        ASSERT_TRUE(ClickOn(window, Button(panelButton)));
    }

    // The chip says so, and its dot is green.
    bool ShowsOnline(XWindow window) {
        return WaitUntil(
            [&] {
                const std::optional<AccessibleNode> chip = Find(kOnlineChip);
                const std::optional<ScreenArea> area = chip ? chip->Extents() : std::nullopt;
                const std::optional<XSession::Rectangle> place =
                    area ? InWindow(window, *area) : std::nullopt;
                return place && session_->CountPixels(window, place->x, place->y, place->width,
                                                      place->height, kOnlineGreen, 24) > 20;
            },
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
    std::unique_ptr<AccessibleTree> tree_;
};

TEST_F(SoftphoneEndToEndTest, LogInCallHangUpAndComeBackLoggedIn) {
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, true);
    Snap(window, "home");

    // The dial pad has the keyboard focus; letters and brackets are dropped.
    peer_->SetAutoAnswer(true);
    ASSERT_TRUE(Focus(window, kNumberField));
    ASSERT_TRUE(session_->Type("(10)02x"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    EXPECT_EQ(peer_->RemoteUser(), "1001");
    ASSERT_TRUE(Shows(Button("Colocar em espera")));
    Snap(window, "call-connected");
    Press(window, "Encerrar");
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
    ASSERT_TRUE(Shows(Button("Atender")));
    Snap(again, "call-incoming");
    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return (lines = HistoryLines()).size() == 2; }));
    EXPECT_TRUE(lines[1].value("incoming").toBool());
    EXPECT_FALSE(lines[1].value("answered").toBool());
}

// From the login to a call and back by the keyboard alone. While the dial
// pad shows, digits land in its number field wherever a click left the
// focus: on a tab, on the one already shown, after the status menu, after
// the window came back from the taskbar; Enter presses a button that Tab
// reached.
TEST_F(SoftphoneEndToEndTest, KeysAloneFromTheLoginToACallAndBack) {
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    const auto numberIs = [&](const std::string& number) {
        return WaitUntil([&] {
            const std::optional<AccessibleNode> field = Find(kNumberField);
            return field && field->Text() == number;
        });
    };

    ASSERT_TRUE(ClickOn(window, Tab("Histórico")));
    ASSERT_TRUE(Shows(Tab("Discador")));
    ASSERT_TRUE(ClickOn(window, Tab("Discador")));
    ASSERT_TRUE(session_->Type("1"));
    ASSERT_TRUE(numberIs("1")) << tree_->Describe();
    ASSERT_TRUE(ClickOn(window, Tab("Discador")));
    ASSERT_TRUE(session_->Type("0"));
    ASSERT_TRUE(numberIs("10")) << "a click on the tab already shown took the keys";
    ASSERT_TRUE(ClickOn(window, kOnlineChip));
    const Control onlineEntry{"menu item", zov::registration_look::kOnlineLabel};
    ASSERT_TRUE(Shows(onlineEntry));
    ASSERT_TRUE(session_->Key("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !Find(onlineEntry); }));
    ASSERT_TRUE(session_->Type("09"));
    ASSERT_TRUE(numberIs("1009")) << "the status menu took the keys";
    ASSERT_TRUE(session_->Minimise(window));
    ASSERT_TRUE(WaitUntil([&] { return !session_->IsOnScreen(window); }, 10s));
    ASSERT_TRUE(session_->Activate(window));
    ASSERT_TRUE(WaitUntil([&] { return session_->IsActive(window); }, 10s));
    ASSERT_TRUE(session_->Key("BackSpace"));
    ASSERT_TRUE(session_->Type("2"));
    ASSERT_TRUE(numberIs("1002")) << "the keys were lost after the taskbar";

    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    ASSERT_TRUE(Shows(Button("Encerrar")));
    // Tab walks the call panel's buttons; Enter presses "Encerrar".
    const auto hangUpFocused = [&] {
        const std::optional<AccessibleNode> hangUp = Find(Button("Encerrar"));
        return hangUp && hangUp->Focused();
    };
    for (int tab = 0; tab < 8 && !hangUpFocused(); ++tab) {
        ASSERT_TRUE(session_->Key("Tab"));
        WaitUntil(hangUpFocused, 1s);
    }
    ASSERT_TRUE(hangUpFocused()) << tree_->Describe();
    Snap(window, "call-focus-ring");
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }, 10s));

    // The pad is back with the number, and takes the next digit.
    ASSERT_TRUE(Shows(kNumberField));
    ASSERT_TRUE(session_->Type("3"));
    ASSERT_TRUE(numberIs("10023")) << "the keys were lost after the call";
}

TEST_F(SoftphoneEndToEndTest, HoldResumeTransferAndAnswerFromTheCallPanel) {
    SipPeer third("1003", "senha1003");
    ASSERT_TRUE(WaitUntil([&] { return third.Registered(); }));
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);

    const auto dial = [&] {
        ASSERT_TRUE(Focus(window, kNumberField));
        ASSERT_TRUE(session_->Key("ctrl+a"));
        ASSERT_TRUE(session_->Type("1002"));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    };
    const auto consult = [&] {
        Press(window, "Transferência assistida");
        const auto focused = Focus(window, kDestinationField);
        Snap(window, "consultation-dialog");
        ASSERT_TRUE(focused);
        ASSERT_TRUE(session_->Type("1003"));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallIncomingReceived; }, 15s));
        ASSERT_TRUE(Shows(Button("Cancelar consulta")));
        ASSERT_TRUE(Shows({"label", "1002 em espera"})) << "the held party is named";
        Snap(window, "call-consulting");
        ASSERT_EQ(third.Answer(), 0);
        ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallStreamsRunning; }, 15s));
        EXPECT_EQ(peer_->State(), LinphoneCallPausedByRemote);
    };

    // Hold and resume.
    dial();
    Press(window, "Colocar em espera");
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallPausedByRemote; }));
    ASSERT_TRUE(Shows(Button("Retomar")));
    Snap(window, "call-held");
    Press(window, "Retomar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }));
    // Held by the other side.
    ASSERT_EQ(peer_->Hold(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallPaused; }));
    ASSERT_TRUE(Shows(kStateLine, "Em espera pelo interlocutor"));
    Snap(window, "call-remote-hold");
    ASSERT_EQ(peer_->Resume(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }));

    // An attended transfer, completed: 1002 ends up talking to 1003.
    consult();
    ASSERT_TRUE(Shows(Button("Concluir transferência")));
    Snap(window, "call-consult-ready");
    Press(window, "Concluir transferência");
    ASSERT_TRUE(Shows(kStateLine, "Transferência concluída"));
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
    Press(window, "Cancelar consulta");
    ASSERT_TRUE(WaitUntil(
        [&] { return third.Call() == nullptr && peer_->State() == LinphoneCallStreamsRunning; }));
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));

    // An incoming call answered from the panel.
    ASSERT_TRUE(third.Dial("1001"));
    ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallOutgoingRinging; }));
    Press(window, "Atender");
    ASSERT_TRUE(WaitUntil([&] { return third.State() == LinphoneCallStreamsRunning; }));
    ASSERT_EQ(third.Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return third.Call() == nullptr; }));
}

// Closing the window during a call asks first, whichever way the close
// comes, and the question is answered from the keyboard. Declined, the
// window and the call stay, and once the call is over the window closes at
// once. Asked from the tray's "Sair", the window comes back to show the
// question; confirmed, the call ends and the program exits.
TEST_F(SoftphoneEndToEndTest, ClosingDuringACallAsksFirst) {
    const Control question{"label", "Encerrar a chamada e sair?"};
    const Control endAndQuit = Button("Encerrar e sair");
    const Control keepCall = Button("Cancelar");
    peer_->SetAutoAnswer(true);
    const auto call = [&](XWindow window) {
        LogIn(window, false);
        ASSERT_TRUE(Focus(window, kNumberField));
        ASSERT_TRUE(session_->Type("1002"));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    };

    // The title bar's close, declined from the keyboard: the question has
    // it, on "Cancelar".
    XWindow window = Start();
    ASSERT_NE(window, 0u);
    call(window);
    ASSERT_TRUE(session_->Close(window));
    ASSERT_TRUE(Shows(question));
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> button = Find(keepCall);
        return button && button->Focused();
    })) << tree_->Describe();
    Snap(window, "close-during-call");
    ASSERT_TRUE(session_->Key("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !Find(question); })) << tree_->Describe();
    EXPECT_EQ(peer_->State(), LinphoneCallStreamsRunning);
    EXPECT_TRUE(session_->IsOnScreen(window));
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
    ASSERT_TRUE(session_->Close(window));
    EXPECT_EQ(phone_->WaitForExit(15s), "exited with status 0") << "asked with no call";

    // The tray menu's "Sair" ("Abrir ZOV Zivez" above it, of one height),
    // confirmed on the other button.
    window = Start();
    ASSERT_NE(window, 0u);
    call(window);
    ASSERT_TRUE(session_->StartTrayHost()) << session_->error();
    ASSERT_TRUE(session_->Minimise(window));
    ASSERT_TRUE(WaitUntil([&] { return !session_->IsOnScreen(window); }, 10s));
    std::optional<XWindow> icon;
    ASSERT_TRUE(
        WaitUntil([&] { return (icon = session_->FindTrayIcon(phone_->pid())).has_value(); }, 10s));
    // A click that comes while the tray host is still settling the icon is
    // lost, as a user's would be; the user clicks again.
    std::optional<XWindow> menu;
    for (int click = 0; click < 3 && !menu; ++click) {
        const auto [iconWidth, iconHeight] = session_->SizeOf(*icon);
        ASSERT_TRUE(session_->Click(*icon, iconWidth / 2, iconHeight / 2, 3));
        WaitUntil([&] { return (menu = session_->FindPopup(phone_->pid())).has_value(); }, 3s);
    }
    ASSERT_TRUE(menu) << "the tray menu did not open";
    const auto [menuWidth, menuHeight] = session_->SizeOf(*menu);
    ASSERT_TRUE(session_->Click(*menu, menuWidth / 2, menuHeight * 3 / 4, 1));
    ASSERT_TRUE(Shows(question));
    EXPECT_TRUE(session_->IsOnScreen(window)) << "the question shows over the window";
    EXPECT_EQ(peer_->State(), LinphoneCallStreamsRunning);
    ASSERT_TRUE(session_->Key("Tab"));
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> button = Find(endAndQuit);
        return button && button->Focused();
    })) << tree_->Describe();
    ASSERT_TRUE(session_->Key("space"));
    EXPECT_EQ(phone_->WaitForExit(15s), "exited with status 0");
    EXPECT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; })) << "the call did not end";
}

TEST_F(SoftphoneEndToEndTest, KeypadDigitsAndMuteDuringACall) {
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    ASSERT_TRUE(Focus(window, kNumberField));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    ASSERT_TRUE(Shows(kMuteToggle));
    Snap(window, "call-incall-controls");

    // Keys clicked, then typed on the keyboard; letters are not keys.
    ASSERT_TRUE(ClickOn(window, kKeypadToggle));
    ASSERT_TRUE(ClickOn(window, Button("1")));
    ASSERT_TRUE(ClickOn(window, Button("*")));
    ASSERT_TRUE(WaitUntil([&] { return peer_->ReceivedDigits() == "1*"; }, 10s))
        << peer_->ReceivedDigits();
    ASSERT_TRUE(session_->Type("x#0"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->ReceivedDigits() == "1*#0"; }, 10s))
        << peer_->ReceivedDigits();
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> sent = Find(kSentDigits);
        return sent && sent->Description() == "1*#0";
    })) << tree_->Describe();
    Snap(window, "call-keypad");

    // Muted, with the keypad closed again.
    ASSERT_TRUE(ClickOn(window, kKeypadToggle));
    ASSERT_TRUE(Shows(Button("Encerrar")));
    ASSERT_TRUE(ClickOn(window, kMuteToggle));
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> mute = Find(kMuteToggle);
        return mute && mute->Checked();
    })) << "the microphone was not muted\n"
        << tree_->Describe();
    Snap(window, "call-muted");
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
}

// With the keypad open, everything the call needs shows whole above the tab
// bar without scrolling, and the toggles stay where the pointer left them.
TEST_F(SoftphoneEndToEndTest, TheInCallKeypadLeavesTheCallsButtonsInViewAndEscapeClosesIt) {
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    ASSERT_TRUE(Focus(window, kNumberField));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    const std::optional<XSession::Rectangle> mute = PlaceOf(window, kMuteToggle);
    ASSERT_TRUE(mute) << tree_->Describe();

    ASSERT_TRUE(ClickOn(window, kKeypadToggle));
    ASSERT_TRUE(Shows(Button("#")));
    Snap(window, "call-keypad-open");
    for (const Control& control :
         {Button("Colocar em espera"), Button("Transferência assistida"), Button("Encerrar"),
          kMuteToggle, kKeypadToggle, Button("1"), Button("#"), kSentDigits}) {
        EXPECT_TRUE(InView(window, control));
    }
    EXPECT_EQ(PlaceOf(window, kMuteToggle), mute) << "the toggles moved as the keypad opened";

    // Escape closes it and hands the keyboard back to its toggle.
    ASSERT_TRUE(session_->Key("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !Find(Button("#")); })) << tree_->Describe();
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> toggle = Find(kKeypadToggle);
        return toggle && toggle->Focused() && !toggle->Checked();
    })) << tree_->Describe();
    EXPECT_EQ(PlaceOf(window, kMuteToggle), mute);
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
}

// The other side hangs up just as the user goes for "Encerrar": the panel
// stays a moment, says how the call ended, and the click lands on nothing,
// not on a key of the dial pad that takes the panel's place.
TEST_F(SoftphoneEndToEndTest, WhenThePeerHangsUpFirstAClickMeantForEncerrarTypesNothing) {
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    ASSERT_TRUE(Focus(window, kNumberField));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    const std::optional<XSession::Rectangle> hangup = PlaceOf(window, Button("Encerrar"));
    ASSERT_TRUE(hangup) << tree_->Describe();

    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(Shows(kStateLine, "Chamada encerrada · 00:0"));
    ASSERT_TRUE(
        session_->Click(window, hangup->x + hangup->width / 2, hangup->y + hangup->height / 2, 1));
    Snap(window, "call-ended");
    ASSERT_TRUE(tree_->FindStartingWith(kStateLine, "Chamada encerrada").has_value())
        << "the click came after the ended panel had gone";

    // The dial pad comes back with the number as it was dialled.
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> field = Find(kNumberField);
        return field && field->Focused();
    })) << tree_->Describe();
    EXPECT_EQ(Find(kNumberField)->Text(), "1002");
}

// A contact called from its row's button: the panel and the history name it,
// and the history's row calls it back.
TEST_F(SoftphoneEndToEndTest, AContactCalledFromItsRowIsNamedOnThePanelAndInTheHistory) {
    peer_->SetAutoAnswer(true);
    const XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    ASSERT_TRUE(ClickOn(window, Tab("Contatos")));
    ASSERT_TRUE(Shows(kNoContacts));
    ASSERT_TRUE(ClickOn(window, kAddContact));
    ASSERT_TRUE(Focus(window, kContactNameField));
    ASSERT_TRUE(session_->Type("Maria Silva"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    const Control callMaria = Button("Ligar para Maria Silva");
    ASSERT_TRUE(Shows(callMaria));
    Snap(window, "tab-contacts-call-button");

    ASSERT_TRUE(ClickOn(window, callMaria));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    ASSERT_TRUE(Shows({"label", "Maria Silva"})) << "the panel names the contact";
    ASSERT_TRUE(Shows(kStateLine, "Em chamada · 1002"));
    Snap(window, "call-named");
    // Named, the panel still holds the keypad under the call's buttons.
    ASSERT_TRUE(ClickOn(window, kKeypadToggle));
    ASSERT_TRUE(Shows(Button("#")));
    Snap(window, "call-named-keypad");
    for (const Control& control : {Button("Colocar em espera"), Button("Encerrar"), Button("#")}) {
        EXPECT_TRUE(InView(window, control));
    }
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));

    ASSERT_TRUE(ClickOn(window, Tab("Histórico")));
    ASSERT_TRUE(Shows({"label", "Maria Silva"}));
    ASSERT_TRUE(Shows({"label", "1002"}));
    Snap(window, "tab-history-named");
    ASSERT_TRUE(ClickOn(window, callMaria));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    ASSERT_TRUE(Shows({"label", "Maria Silva"}));
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
}

// "Transferir" hands the call over without consulting: to an extension
// nobody uses the call stays and the message says why; to one that answers,
// the two parties talk and our panel says the transfer is done.
TEST_F(SoftphoneEndToEndTest, ABlindTransferStaysWithAReasonOrHandsTheCallOver) {
    SipPeer third("1003", "senha1003");
    const XWindow window = LogInBesideAnsweringPeers(third);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Focus(window, kNumberField));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));

    const auto transferTo = [&](const char* destination) {
        Press(window, "Transferir");
        ASSERT_TRUE(Focus(window, kDestinationField));
        ASSERT_TRUE(session_->Type(destination));
        ASSERT_TRUE(session_->Key("Return"));
    };
    transferTo("1099");
    ASSERT_TRUE(
        Shows({"label", "Transferência não concluída: o destino está ocupado ou não existe."}));
    ASSERT_TRUE(Shows(kStateLine, "Em chamada · 1002"));
    EXPECT_EQ(peer_->LiveCalls(), 1) << "the call with 1002 stays";

    transferTo("1003");
    ASSERT_TRUE(WaitUntil(
        [&] { return third.State() == LinphoneCallStreamsRunning && third.RemoteUser() == "1002"; },
        15s));
    ASSERT_TRUE(Shows(kStateLine, "Transferência concluída"));
    ASSERT_TRUE(Shows(kNumberField)) << "the dial pad returns";
    EXPECT_EQ(peer_->RemoteUser(), "1003");
}

// The fullest call panel: both parties of a consultation named, the held one
// on its own line, and the keypad open under the buttons, all of it shown
// without scrolling.
TEST_F(SoftphoneEndToEndTest, ANamedConsultationSaysWhoWaitsAndKeepsTheKeypadInView) {
    SipPeer third("1003", "senha1003");
    const XWindow window = LogInBesideAnsweringPeers(third);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ClickOn(window, Tab("Contatos")));
    for (const auto& [name, number] : {std::pair{"Maria Silva", "1002"}, {"Ana Souza", "1003"}}) {
        ASSERT_TRUE(ClickOn(window, kAddContact));
        ASSERT_TRUE(Focus(window, kContactNameField));
        ASSERT_TRUE(session_->Type(name));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(session_->Type(number));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(Shows(Button((std::string("Ligar para ") + name).c_str())));
    }
    ASSERT_TRUE(ClickOn(window, Button("Ligar para Maria Silva")));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    Press(window, "Transferência assistida");
    ASSERT_TRUE(Focus(window, kDestinationField));
    ASSERT_TRUE(session_->Type("1003"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(Shows(Button("Concluir transferência")));
    ASSERT_TRUE(Shows({"label", "Ana Souza"}));
    ASSERT_TRUE(Shows({"label", "Maria Silva em espera"}));
    ASSERT_TRUE(Shows(kStateLine, "Consulta em andamento · 1003 · 00:"));

    ASSERT_TRUE(ClickOn(window, kKeypadToggle));
    ASSERT_TRUE(Shows(Button("#")));
    Snap(window, "call-consult-named-keypad");
    for (const Control& control :
         {Button("Concluir transferência"), Button("Cancelar consulta"), Button("#")}) {
        EXPECT_TRUE(InView(window, control));
    }
    Press(window, "Cancelar consulta");
    ASSERT_TRUE(WaitUntil([&] { return third.Call() == nullptr; }));
    ASSERT_TRUE(Shows(Button("Colocar em espera")));
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
}

TEST_F(SoftphoneEndToEndTest, AContactDialledAndALevelKeptAcrossARestart) {
    peer_->SetAutoAnswer(true);
    XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);

    // A contact added through the form, then tapped: its number lands in the
    // dial pad, which places the call.
    ASSERT_TRUE(ClickOn(window, Tab("Contatos")));
    ASSERT_TRUE(Shows(kNoContacts));
    Snap(window, "tab-contacts-empty");
    ASSERT_TRUE(ClickOn(window, kAddContact));
    const auto nameFocused = Focus(window, kContactNameField);
    Snap(window, "contact-form");
    ASSERT_TRUE(nameFocused);
    ASSERT_TRUE(session_->Type("  Maria Silva "));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(session_->Type("10-02"));
    ASSERT_TRUE(session_->Key("Return"));
    const Control contact{"list item", "Maria Silva, 1002"};
    ASSERT_TRUE(Shows(contact));
    Snap(window, "tab-contacts");
    ASSERT_TRUE(ClickOn(window, contact));
    ASSERT_TRUE(Focus(window, kNumberField)) << "the dialer did not come forward";
    peer_->SetAutoAnswer(false);
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallIncomingReceived; }, 15s));
    ASSERT_TRUE(Shows(kStateLine, "Chamando"));
    Snap(window, "call-progress");
    ASSERT_EQ(peer_->Answer(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    Press(window, "Encerrar");
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));

    ASSERT_TRUE(ClickOn(window, Tab("Histórico")));
    ASSERT_TRUE(Shows({"label", "1002"}));
    Snap(window, "tab-history");

    // The microphone slider dragged to its far left: -30 dB, kept by the
    // host and shown again after a restart.
    ASSERT_TRUE(ClickOn(window, Tab("Ajustes")));
    const std::optional<XSession::Rectangle> slider = PlaceOf(window, kMicrophoneSlider);
    ASSERT_TRUE(slider) << tree_->Describe();
    Snap(window, "tab-settings");
    const int track = slider->y + slider->height / 2;
    ASSERT_TRUE(session_->Drag(window, slider->x + slider->width / 2, track, slider->x, track));
    const auto atLowest = [&] {
        const std::optional<AccessibleNode> node = Find(kMicrophoneSlider);
        return node && node->Value() == kLowestLevel;
    };
    ASSERT_TRUE(WaitUntil(atLowest)) << "the slider did not reach its far left\n"
                                     << tree_->Describe();
    Snap(window, "tab-settings-moved");
    ASSERT_TRUE(session_->Close(window));
    EXPECT_EQ(phone_->WaitForExit(15s), "exited with status 0");

    window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, false);
    ASSERT_TRUE(ClickOn(window, Tab("Ajustes")));
    const std::optional<XSession::Rectangle> shown = PlaceOf(window, kMicrophoneSlider);
    ASSERT_TRUE(shown) << tree_->Describe();
    Snap(window, "tab-settings-restarted");
    EXPECT_TRUE(atLowest()) << "the microphone is not at -30 dB";
    // The thumb is drawn there too: at the slider's left end, not where
    // 0 dB is along the track.
    const int middle = shown->y + shown->height / 2;
    // A square as wide as the thumb, centred at `x`.
    const auto thumbAt = [&](int x) {
        return session_->CountPixels(window, x - 10, middle - 10, 20, 20, kBrandBlue, 24) > 60;
    };
    const int zeroDb =
        shown->x + static_cast<int>(shown->width * -kLowestLevel / (kHighestLevel - kLowestLevel));
    EXPECT_TRUE(thumbAt(shown->x + 10)) << "the thumb is not at the left end";
    EXPECT_FALSE(thumbAt(zeroDb));
}

// "Não perturbe" from the chip's menu: the extension stays registered, a
// caller hears busy while nothing rings here, the call is kept as missed,
// and a restart keeps it on until "Conectado" turns it off.
TEST_F(SoftphoneEndToEndTest, DoNotDisturbTurnsCallersAwayAndOutlivesARestart) {
    XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, true);
    ASSERT_TRUE(ClickOn(window, kOnlineChip));
    ASSERT_TRUE(ClickOn(window, {"menu item", zov::registration_look::kDoNotDisturbLabel}));
    ASSERT_TRUE(Shows(kDoNotDisturbChip));
    Snap(window, "home-do-not-disturb");

    // Turned away busy, twice: before and after a restart.
    const auto callerHearsBusy = [&] {
        if (!peer_->Dial("1001")) return ::testing::AssertionFailure() << "the peer did not dial";
        const auto failed = [&] {
            const auto& states = peer_->History();
            return std::find(states.begin(), states.end(), LinphoneCallStateError) != states.end();
        };
        if (!WaitUntil([&] { return failed() && peer_->Call() == nullptr; }, 15s)) {
            return ::testing::AssertionFailure() << "the call did not end";
        }
        if (peer_->LastFailureCode() != 486) {
            return ::testing::AssertionFailure() << "ended with " << peer_->LastFailureCode();
        }
        if (Find(Button("Atender"))) return ::testing::AssertionFailure() << "it rang here";
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(callerHearsBusy());
    std::vector<QJsonObject> lines;
    ASSERT_TRUE(WaitUntil([&] { return (lines = HistoryLines()).size() == 1; }));
    EXPECT_EQ(lines[0].value("peer").toString(), QStringLiteral("1002"));
    EXPECT_TRUE(lines[0].value("incoming").toBool());
    EXPECT_FALSE(lines[0].value("answered").toBool());

    ASSERT_TRUE(session_->Close(window));
    EXPECT_EQ(phone_->WaitForExit(15s), "exited with status 0");
    window = Start();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return Find(kDoNotDisturbChip).has_value(); }, 20s))
        << "the saved login did not come back with do not disturb\n"
        << tree_->Describe();
    ASSERT_TRUE(callerHearsBusy());

    ASSERT_TRUE(ClickOn(window, kDoNotDisturbChip));
    ASSERT_TRUE(ClickOn(window, {"menu item", zov::registration_look::kOnlineLabel}));
    ASSERT_TRUE(ShowsOnline(window));
    ASSERT_TRUE(peer_->Dial("1001"));
    ASSERT_TRUE(Shows(Button("Atender"))) << "calls ring again";
    ASSERT_EQ(peer_->Hangup(), 0);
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
    const auto [iconWidth, iconHeight] = session_->SizeOf(*icon);
    ASSERT_TRUE(session_->Click(*icon, iconWidth / 2, iconHeight / 2, 1));
    ASSERT_TRUE(active()) << "not back from the tray";
    ASSERT_TRUE(session_->Type("1"));

    ASSERT_TRUE(session_->Key("Tab"));
    ASSERT_TRUE(session_->Type(kPassword));
    EXPECT_TRUE(WaitUntil([&] { return LoginTyped(false); }))
        << "the extension typed in parts did not arrive whole\n"
        << tree_->Describe();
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
    ASSERT_TRUE(Focus(window, kNumberField));
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> field = Find(kNumberField);
        return field && field->Text() == "1002";
    })) << "the dial pad did not hold 1002\n"
        << tree_->Describe();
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

    // A feature code is never dialled by a click alone: it waits in the pad.
    ASSERT_TRUE(WaitUntil([&] { return HistoryLines().size() == 2; }));
    StartAgain({"tel:*21*1002%23"});
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> field = Find(kNumberField);
        return field && field->Text() == "*21*1002#";
    })) << tree_->Describe();
    // A call placed would leave the pad for the call panel and, refused by
    // the provider, a line in the history: neither comes.
    EXPECT_FALSE(WaitUntil([&] { return HistoryLines().size() > 2 || !Find(Button("Ligar")); }, 2s))
        << "the feature code was dialled";

    // "Iniciar com o sistema" writes the desktop's autostart entry. It sits
    // at the settings tab's end: the tab is scrolled with the wheel until the
    // switch is clear of the tab bar.
    ASSERT_TRUE(ClickOn(window, Tab("Ajustes")));
    ASSERT_TRUE(Shows(kMicrophoneSlider));
    const std::optional<XSession::Rectangle> tabs = PlaceOf(window, Tab("Discador"));
    ASSERT_TRUE(tabs);
    const auto [width, height] = session_->SizeOf(window);
    const auto clear = [&] {
        const std::optional<AccessibleNode> control = Find(kStartupSwitch);
        const std::optional<ScreenArea> area = control ? control->Extents() : std::nullopt;
        const std::optional<XSession::Rectangle> place =
            area ? InWindow(window, *area) : std::nullopt;
        return place && place->y + place->height <= tabs->y;
    };
    for (int notch = 0; notch < 30 && !clear(); ++notch) {
        ASSERT_TRUE(session_->Click(window, width / 2, height / 2, 5));
    }
    ASSERT_TRUE(WaitUntil(clear)) << tree_->Describe();
    const std::string entry =
        std::string(std::getenv("XDG_CONFIG_HOME")) + "/autostart/br.com.zov.Zivez.desktop";
    ASSERT_FALSE(QFile::exists(QString::fromStdString(entry)));
    ASSERT_TRUE(ClickOn(window, kStartupSwitch));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(QString::fromStdString(entry)); }));
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<AccessibleNode> control = Find(kStartupSwitch);
        return control && control->Checked();
    })) << tree_->Describe();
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
    ASSERT_TRUE(Focus(window, kNumberField));
    ASSERT_TRUE(session_->Type("1002"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    Press(window, "Encerrar");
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
// A call the peer gives up on is a missed call: the "Histórico" tab carries
// its count, across a restart too, and the desktop notifies it; "Retornar"
// calls the number back from the notification, and opening the tab clears
// the count and withdraws what is still notified.
TEST_F(SoftphoneEndToEndTest, MissedCallsAreCountedNotifiedCalledBackAndClearedByTheHistory) {
    int argc = 1;
    char name[] = "app_end_to_end_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QtEventsBetweenPolls qtEvents;
    NotificationServer server(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification server"));
    ASSERT_TRUE(server.Register()) << "no session bus of the test's own";

    const auto missACall = [&] {
        const size_t notified = server.shown.size();
        ASSERT_TRUE(peer_->Dial("1001"));
        ASSERT_TRUE(Shows(Button("Atender")));
        ASSERT_EQ(peer_->Hangup(), 0);
        ASSERT_TRUE(WaitUntil([&] { return server.shown.size() == notified + 1; }, 10s))
            << "no notification";
        EXPECT_EQ(server.shown.back().summary, "ZOV Zivez — chamada perdida");
        EXPECT_EQ(server.shown.back().body, "Chamada perdida de 1002");
        EXPECT_EQ(server.shown.back().actions, (QStringList{"call-back", "Retornar"}));
    };
    const Control oneMissed{"label", "1 chamada perdida"};
    const Control twoMissed{"label", "2 chamadas perdidas"};
    const Control threeMissed{"label", "3 chamadas perdidas"};

    XWindow window = Start();
    ASSERT_NE(window, 0u);
    LogIn(window, true);
    missACall();
    ASSERT_TRUE(Shows(oneMissed)) << "no badge on the tab";
    Snap(window, "missed-call");

    // "Retornar" needs the program: its end withdraws the notification.
    const uint first = server.shown.back().id;
    ASSERT_TRUE(session_->Close(window));
    EXPECT_EQ(phone_->WaitForExit(15s), "exited with status 0");
    EXPECT_TRUE(WaitUntil([&] { return server.closed == std::vector<uint>{first}; }));
    window = Start();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ShowsOnline(window)) << "the saved login did not log in";
    ASSERT_TRUE(Shows(oneMissed)) << "the count did not survive the restart";

    missACall();
    ASSERT_TRUE(Shows(twoMissed));
    const uint calledBack = server.shown.back().id;
    server.Click(calledBack, "call-back");
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallIncomingReceived; }, 15s))
        << "\"Retornar\" did not call 1002 back";
    EXPECT_EQ(peer_->RemoteUser(), "1001");
    ASSERT_EQ(peer_->Answer(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return peer_->Call() == nullptr; }));
    EXPECT_TRUE(Find(twoMissed).has_value()) << "a call back is no visit to the history";

    missACall();
    ASSERT_TRUE(Shows(threeMissed));
    const uint stillShown = server.shown.back().id;
    ASSERT_TRUE(ClickOn(window, Tab("Histórico")));
    ASSERT_TRUE(WaitUntil([&] { return !Find(threeMissed); })) << "the badge stayed:\n"
                                                               << tree_->Describe();
    ASSERT_TRUE(WaitUntil([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(server.closed, (std::vector<uint>{first, stillShown}))
        << "the one clicked was closed by the server itself";
    ASSERT_TRUE(ClickOn(window, Tab("Discador")));
    EXPECT_FALSE(Find(oneMissed).has_value()) << "no count once the history was seen";
}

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
        ASSERT_TRUE(Focus(window, kNumberField)) << "call " << call;
        // The field keeps the last number dialled: type it anew over it.
        ASSERT_TRUE(session_->Key("ctrl+a"));
        ASSERT_TRUE(session_->Type("1002"));
        ASSERT_TRUE(session_->Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s))
            << "call " << call;
        Press(window, "Encerrar");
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
}  // namespace zov::test
