// The missed-call notifications against the test's own notification server
// on a private session bus, with real calls from a liblinphone peer through
// the provider, noticed by a host session as the window runs it: one
// notification per call nobody answered, "Retornar" hands its number back,
// and the UI's count of 0 withdraws them all, even one whose id the server
// has yet to give.
#include "missed_call_notifications.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <memory>
#include <string>
#include <vector>

#include "channel_contract.h"
#include "engine_with_caller.h"
#include "finished_call.h"
#include "host_session.h"
#include "kamailio_server.h"
#include "notification_server.h"
#include "qt_events.h"
#include "sip_peer.h"
#include "zov_sip.h"

namespace zov::test {
namespace {

class MissedCallNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Register()) << "no private session bus: run under dbus-run-session";
        ASSERT_NO_FATAL_FAILURE(RegisterEngineAndCaller(caller_));
        // The engine keeps its finished calls across a stop: those of the
        // tests before this one are not this test's missed calls.
        (void)take_finished_calls();
    }
    void TearDown() override {
        missed_.reset();
        zov_sip_stop();
        caller_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("notification server"));
    }

    bool TickUntil(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            session_.Tick();
            return condition();
        });
    }

    // The peer rings 1001 and gives up, or 1001 answers and hangs up.
    void CallFromThePeer(bool answered) {
        ASSERT_TRUE(caller_->Dial("1001"));
        ASSERT_TRUE(
            TickUntil([] { return zov_sip_call_state() == ZOV_SIP_CALL_INCOMING_RECEIVED; }));
        if (answered) {
            ASSERT_EQ(zov_sip_answer(), 0);
            ASSERT_TRUE(
                TickUntil([&] { return caller_->State() == LinphoneCallStateStreamsRunning; }));
            ASSERT_EQ(zov_sip_hangup(), 0);
        } else {
            ASSERT_EQ(caller_->Hangup(), 0);
        }
        ASSERT_TRUE(TickUntil([&] { return records_ == recordsBefore_ + 1; }));
        recordsBefore_ = records_;
    }

    uiengine::MethodReply SetMissedCalls(int32_t count) {
        uiengine::MethodReply answer = uiengine::MethodReply::NotImplemented();
        session_.HandleCall(
            {host::method::kSetMissedCalls, uiengine::EncodableMap{{"count", count}}},
            std::make_unique<uiengine::MethodResult>(
                [&](const uiengine::MethodReply& reply) { answer = reply; }));
        return answer;
    }

    NotificationServer server_{
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification server")};
    int records_ = 0;
    int recordsBefore_ = 0;
    std::vector<std::string> calledBack_;
    host::HostSession session_{
        host::SipHandlerContext{},
        host::SessionWindow{
            .sendEvent =
                [this](const char* event, uiengine::EncodableValue) {
                    if (std::string_view(event) == host::event::kCallRecord) ++records_;
                },
            .alertIncomingCall = [](const std::string&, const std::string&) {},
            .showTrayStatus = [](const host::TrayStatus&) {},
            .notifyMissedCall = [this](const std::string& peer,
                                       const std::string& name) { missed_->Notify(peer, name); },
            .withdrawMissedCalls = [this] { missed_->WithdrawAll(); },
        }};
    std::unique_ptr<host::MissedCallNotifications> missed_ =
        std::make_unique<host::MissedCallNotifications>(
            [this](const std::string& number) { calledBack_.push_back(number); });
    const PollStep engineIteration_{zov_sip_iterate};
    std::unique_ptr<SipPeer> caller_;
};

TEST_F(MissedCallNotificationsTest, EachCallNobodyAnsweredIsNotifiedAndRetornarHandsItsNumberBack) {
    CallFromThePeer(false);
    ASSERT_TRUE(WaitUntil([&] { return missed_->Shown() == 1; }));
    ASSERT_EQ(server_.shown.size(), 1u);
    const NotificationServer::Shown& shown = server_.shown.back();
    EXPECT_EQ(shown.appName, "ZOV Zivez");
    EXPECT_EQ(shown.summary, "ZOV Zivez — chamada perdida");
    EXPECT_EQ(shown.body, "Chamada perdida de 1002");
    EXPECT_EQ(shown.actions, (QStringList{"call-back", "Retornar"}));
    EXPECT_EQ(shown.hints.value("category").toString(), "call.unanswered");
    EXPECT_EQ(shown.timeout, 0) << "up until the history is seen";

    // An answered call is no missed call.
    CallFromThePeer(true);
    EXPECT_EQ(server_.shown.size(), 1u);

    // Named once the UI has sent its contacts.
    session_.HandleCall(
        {host::method::kSetContactNames,
         uiengine::EncodableMap{{"names", uiengine::EncodableMap{{"1002", "Maria Silva"}}}}},
        std::make_unique<uiengine::MethodResult>([](const auto&) {}));
    CallFromThePeer(false);
    ASSERT_TRUE(WaitUntil([&] { return missed_->Shown() == 2; }));
    EXPECT_EQ(server_.shown.back().body, "Chamada perdida de Maria Silva · 1002");

    server_.Click(server_.shown.back().id, "call-back");
    ASSERT_TRUE(WaitUntil([&] { return !calledBack_.empty(); }));
    EXPECT_EQ(calledBack_, std::vector<std::string>{"1002"});
    EXPECT_EQ(missed_->Shown(), 1) << "the server closed the one clicked";
    EXPECT_TRUE(server_.closed.empty());

    // The UI counts the calls and then its history is opened.
    ASSERT_EQ(SetMissedCalls(2), uiengine::MethodReply::Success());
    EXPECT_TRUE(server_.closed.empty()) << "only 0 withdraws";
    ASSERT_EQ(SetMissedCalls(0), uiengine::MethodReply::Success());
    ASSERT_TRUE(WaitUntil([&] { return server_.closed.size() == 1; }));
    EXPECT_EQ(server_.closed, std::vector<uint>{server_.shown[0].id});
    EXPECT_EQ(missed_->Shown(), 0);
}

// A call that do not disturb declined counts for the UI but shows nothing.
TEST_F(MissedCallNotificationsTest, ACallDeclinedByDoNotDisturbIsNotNotified) {
    ASSERT_EQ(zov_sip_set_do_not_disturb(true), 0);
    ASSERT_TRUE(caller_->Dial("1001"));
    ASSERT_TRUE(TickUntil([&] { return records_ == 1; }));
    // The bus keeps the order: once a later call is answered, a Notify sent
    // before it would have reached the server.
    const QDBusPendingCall later =
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", "GetCapabilities"));
    ASSERT_TRUE(WaitUntil([&] { return later.isFinished(); }));
    EXPECT_TRUE(server_.shown.empty());
    EXPECT_EQ(missed_->Shown(), 0);
}

// The count returns to 0 while the server has not yet answered for a
// notification: it is closed as soon as its id is known, never left up.
TEST_F(MissedCallNotificationsTest, AWithdrawalBeforeTheServerAnswersClosesTheLateOne) {
    server_.answerLate = true;
    missed_->Notify("1003");
    ASSERT_TRUE(WaitUntil([&] { return server_.shown.size() == 1; }));
    missed_->WithdrawAll();
    server_.AnswerLateOnes();
    ASSERT_TRUE(WaitUntil([&] { return server_.closed.size() == 1; }));
    EXPECT_EQ(server_.closed[0], server_.shown[0].id);
    EXPECT_EQ(missed_->Shown(), 0);

    // A caller that is no number gets no "Retornar".
    server_.answerLate = false;
    missed_->Notify("");
    ASSERT_TRUE(WaitUntil([&] { return missed_->Shown() == 1; }));
    EXPECT_EQ(server_.shown.back().body, "Chamada perdida de número não identificado");
    EXPECT_TRUE(server_.shown.back().actions.isEmpty());
}

}  // namespace
}  // namespace zov::test
