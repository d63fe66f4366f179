// The demo peer as the run command uses it: a separate program registered on
// the real provider, called by liblinphone peers playing the softphone.
#include <gtest/gtest.h>
#include <linphone/core.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "demo_peer_process.h"
#include "kamailio_server.h"
#include "sip_peer.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

bool IsOver(int state) {
    return state == -1 || state == LinphoneCallStateEnd || state == LinphoneCallStateError ||
           state == LinphoneCallStateReleased;
}

bool WentThrough(const SipPeer& peer, LinphoneCallState state) {
    for (LinphoneCallState seen : peer.History()) {
        if (seen == state) return true;
    }
    return false;
}

// Dials, waits for the call to fail, and returns the SIP code it failed
// with; 0 when it was not refused within the deadline.
int RefusalCode(SipPeer& caller, const std::string& destination) {
    if (!caller.Dial(destination) || caller.Call() == nullptr) return 0;
    // Held past the call's release, which can follow its failure within one
    // iteration.
    LinphoneCall* call = linphone_call_ref(caller.Call());
    int code = 0;
    if (WaitUntil([&] { return IsOver(linphone_call_get_state(call)); }, 4s)) {
        code = linphone_error_info_get_protocol_code(linphone_call_get_error_info(call));
    }
    linphone_call_unref(call);
    return code;
}

float DownloadBandwidth(LinphoneCall* call) {
    LinphoneCallStats* stats = linphone_call_get_audio_stats(call);
    if (stats == nullptr) return 0;
    const float kbits = linphone_call_stats_get_download_bandwidth(stats);
    linphone_call_stats_unref(stats);
    return kbits;
}

class DemoPeerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Whatever a failed test left running goes before the next test starts
        // its own peer on the same extension.
        callers_.clear();
        demo_.reset();
        unsetenv("ZOV_DEMO_PASSWORD");
    }

    // A caller registered on the provider.
    SipPeer& AddCaller(const TestExtension& extension) {
        callers_.push_back(std::make_unique<SipPeer>(extension.user, extension.password));
        SipPeer& caller = *callers_.back();
        EXPECT_TRUE(WaitUntil([&] { return caller.Registered(); }))
            << extension.user << " did not register";
        return caller;
    }

    // The demo peer, started and registered.
    DemoPeerProcess& StartDemo(const std::vector<std::string>& arguments) {
        demo_ = std::make_unique<DemoPeerProcess>(arguments);
        EXPECT_TRUE(demo_->Started()) << demo_->StartError();
        const std::string registered = std::string("registered on ") + zov::test::kProviderHost +
                                       ":" + std::to_string(zov::test::kProviderPort);
        EXPECT_TRUE(WaitUntil([&] { return demo_->Reported(registered); }))
            << "the demo peer did not register; it said:\n"
            << demo_->Output() << demo_->Errors();
        return *demo_;
    }

    // SIGTERM, then the exit with iterating callers all along, so that they
    // answer the demo peer's BYE while it stops.
    bool TerminateDemo() {
        demo_->Terminate();
        return WaitUntil([&] { return demo_->Exited(); });
    }

    std::vector<std::unique_ptr<SipPeer>> callers_;
    std::unique_ptr<DemoPeerProcess> demo_;
};

TEST_F(DemoPeerTest, AnswersAfterRingingWithSoundAndStopsCleanlyOnSigterm) {
    SipPeer& caller = AddCaller(kExt1001);
    DemoPeerProcess& demo = StartDemo({"--ring-seconds", "1"});

    const auto dialled = std::chrono::steady_clock::now();
    ASSERT_TRUE(caller.Dial("1002"));
    ASSERT_TRUE(WaitUntil([&] { return caller.State() == LinphoneCallStateStreamsRunning; }))
        << "the demo peer did not answer; it said:\n"
        << demo.Output();
    EXPECT_TRUE(WentThrough(caller, LinphoneCallStateOutgoingRinging))
        << "the call was answered without ringing first";
    EXPECT_GE(std::chrono::steady_clock::now() - dialled, 1s) << "answered before the ring time";
    EXPECT_TRUE(WaitUntil([&] { return DownloadBandwidth(caller.Call()) > 1.0f; }))
        << "no sound reached the caller";
    EXPECT_TRUE(demo.Reported("incoming call from 1001")) << demo.Output();
    EXPECT_TRUE(demo.Reported("answered 1001")) << demo.Output();

    // Keys pressed on the other side are told one line each, in order.
    ASSERT_EQ(linphone_call_send_dtmfs(caller.Call(), "1*#"), 0);
    EXPECT_TRUE(WaitUntil([&] { return demo.Reported("1001 pressed #"); })) << demo.Output();
    const std::string said = demo.Output();
    const size_t one = said.find("1001 pressed 1"), star = said.find("1001 pressed *");
    EXPECT_TRUE(one != std::string::npos && star != std::string::npos && one < star &&
                star < said.find("1001 pressed #"))
        << said;

    ASSERT_TRUE(TerminateDemo()) << "the demo peer did not exit after SIGTERM";
    EXPECT_TRUE(WIFEXITED(demo.WaitStatus()) && WEXITSTATUS(demo.WaitStatus()) == 0)
        << "wait status " << demo.WaitStatus() << "; it said:\n"
        << demo.Output() << demo.Errors();
    EXPECT_TRUE(WaitUntil([&] { return IsOver(caller.State()); }))
        << "the call outlived the demo peer";
    EXPECT_TRUE(demo.Reported("ended:")) << demo.Output();
    EXPECT_TRUE(demo.Reported("unregistered")) << demo.Output();

    // Unregistered: the provider knows at once that 1002 is away (480) rather
    // than forwarding to a contact that no longer answers.
    EXPECT_EQ(RefusalCode(caller, "1002"), 480);

    EXPECT_EQ(demo.Output().find("senha"), std::string::npos);
    EXPECT_EQ(demo.Errors().find("senha"), std::string::npos);
}

TEST_F(DemoPeerTest, DeclinesASecondCallAsBusyAndKeepsTheFirst) {
    // Another extension, with its password from the environment.
    setenv("ZOV_DEMO_PASSWORD", kExt1004.password, 1);
    SipPeer& first = AddCaller(kExt1001);
    SipPeer& second = AddCaller(kExt1003);
    DemoPeerProcess& demo = StartDemo({"--extension", "1004", "--ring-seconds", "0"});

    ASSERT_TRUE(first.Dial("1004"));
    ASSERT_TRUE(WaitUntil([&] { return first.State() == LinphoneCallStateStreamsRunning; }))
        << demo.Output();
    EXPECT_EQ(RefusalCode(second, "1004"), 486);
    EXPECT_EQ(first.State(), LinphoneCallStateStreamsRunning);
    EXPECT_TRUE(demo.Reported("declined a call from 1003")) << demo.Output();

    EXPECT_EQ(demo.Output().find("senha"), std::string::npos);
}

TEST_F(DemoPeerTest, HangsUpACallThatOutlastsTheLimit) {
    SipPeer& caller = AddCaller(kExt1001);
    DemoPeerProcess& demo = StartDemo({"--ring-seconds", "0", "--hangup-seconds", "2"});

    // The limit runs from the answer, which comes after the dial.
    const auto dialled = std::chrono::steady_clock::now();
    ASSERT_TRUE(caller.Dial("1002"));
    ASSERT_TRUE(WaitUntil([&] { return caller.State() == LinphoneCallStateStreamsRunning; }));
    ASSERT_TRUE(WaitUntil([&] { return IsOver(caller.State()); }));
    EXPECT_GE(std::chrono::steady_clock::now() - dialled, 2s)
        << "the demo peer hung up before its limit";
    EXPECT_TRUE(WaitUntil([&] { return demo.Reported("(the time limit)"); })) << demo.Output();

    // Still registered and answering after hanging up.
    ASSERT_TRUE(caller.Dial("1002"));
    EXPECT_TRUE(WaitUntil([&] { return caller.State() == LinphoneCallStateStreamsRunning; }))
        << demo.Output();
}

// A caller who gives up before the answer is called back, and the call back
// nobody answers is given up: a missed call for the caller to see.
TEST_F(DemoPeerTest, CallsBackACallerWhoGaveUpAndGivesUpUnanswered) {
    SipPeer& caller = AddCaller(kExt1001);
    DemoPeerProcess& demo =
        StartDemo({"--ring-seconds", "30", "--call-back-seconds", "1", "--give-up-seconds", "2"});
    ASSERT_TRUE(caller.Dial("1002"));
    ASSERT_TRUE(WaitUntil([&] { return demo.Reported("incoming call from 1001"); }))
        << demo.Output();
    ASSERT_EQ(caller.Hangup(), 0);
    ASSERT_TRUE(WaitUntil([&] { return caller.IncomingCalls() == 1; }, 10s)) << demo.Output();
    EXPECT_EQ(caller.RemoteUser(), "1002");
    EXPECT_TRUE(demo.Reported("calling 1001 back")) << demo.Output();
    ASSERT_TRUE(WaitUntil([&] { return IsOver(caller.State()); }, 10s)) << demo.Output();
    EXPECT_FALSE(WentThrough(caller, LinphoneCallStateStreamsRunning)) << "never answered";
    EXPECT_TRUE(WaitUntil([&] { return demo.Reported("did not answer the call back"); }))
        << demo.Output();
}

}  // namespace
}  // namespace zov::test
