// The softphone as a user runs it: the real program with the product's UI
// module, under Xvfb with a window manager, logged in to the Kamailio
// provider by typing and clicking, calling and being called by a liblinphone
// peer. What it stored is read back from the files it wrote.

#include <gtest/gtest.h>
#include <linphone/core.h>
#include <sys/stat.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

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

// Where the controls sit in the 315 x 465 window, in window coordinates.
struct Spot {
    int x;
    int y;
};
constexpr Spot kExtensionField{170, 198};
constexpr Spot kRememberBox{33, 326};
// "Encerrar", the third button of the call panel while a call is connected.
constexpr Spot kHangupWhileConnected{157, 266};

class SoftphoneEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME, the XDG folders and the Secret Service come from the wrapper
        // script; the history goes to a folder of this test.
        const char* home = std::getenv("HOME");
        ASSERT_NE(home, nullptr);
        localData_ = std::string(home) + "/local";
        ASSERT_EQ(mkdir(localData_.c_str(), 0700), 0);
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
    ASSERT_TRUE(session_->Activate(window));
    IterateFor(1s);  // the saved login (none yet) has been read
    Snap(window, "login");

    ASSERT_TRUE(session_->Click(window, kRememberBox.x, kRememberBox.y, 1));
    ASSERT_TRUE(session_->Click(window, kExtensionField.x, kExtensionField.y, 1));
    ASSERT_TRUE(session_->Type("1001"));
    ASSERT_TRUE(session_->Key("Tab"));
    ASSERT_TRUE(session_->Type("senha1001"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(ShowsOnline(window)) << "the chip never turned green";
    Snap(window, "home");

    // The dial pad has the keyboard focus; letters and brackets are dropped.
    peer_->SetAutoAnswer(true);
    ASSERT_TRUE(session_->Type("(10)02x"));
    ASSERT_TRUE(session_->Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return peer_->State() == LinphoneCallStreamsRunning; }, 15s));
    EXPECT_EQ(peer_->RemoteUser(), "1001");
    IterateFor(500ms);
    Snap(window, "call-connected");
    ASSERT_TRUE(session_->Click(window, kHangupWhileConnected.x, kHangupWhileConnected.y, 1));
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
    IterateFor(500ms);
    Snap(again, "call-incoming");
    ASSERT_EQ(peer_->Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return (lines = HistoryLines()).size() == 2; }));
    EXPECT_TRUE(lines[1].value("incoming").toBool());
    EXPECT_FALSE(lines[1].value("answered").toBool());
}

}  // namespace
}  // namespace zovtest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new zovtest::KamailioEnvironment);
    return RUN_ALL_TESTS();
}
