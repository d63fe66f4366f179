// The incoming-call notification against a notification server of the test's
// own on a private session bus (the test runs under dbus-run-session), and a
// real call from a liblinphone peer through the provider, alerted by a host
// session as the window runs it: the server's "Atender" and "Recusar" answer
// and decline the call through the session's own operations, and the
// notification is withdrawn once the call stops ringing.
#include "incoming_call_notification.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "channel_contract.h"
#include "engine_with_caller.h"
#include "host_session.h"
#include "kamailio_server.h"
#include "notification_server.h"
#include "qt_events.h"
#include "sip_peer.h"
#include "zov_sip.h"

namespace zov::test {

namespace {

class IncomingCallNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Register()) << "no private session bus: run under dbus-run-session";
        ASSERT_NO_FATAL_FAILURE(RegisterEngineAndCaller(caller_));
    }
    void TearDown() override {
        notification_.reset();
        zov_sip_stop();
        caller_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("notification server"));
    }

    // The session's ticks, as the window runs them, with the notification
    // following the call as the window does it.
    void Tick() {
        session_.Tick();
        notification_->WithdrawUnlessRinging(session_.Pump().lastCallState);
    }
    bool TickUntil(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            Tick();
            return condition();
        });
    }

    // The peer calls 1001 and the notification shows.
    void Ring() {
        const size_t before = server_.shown.size();
        ASSERT_TRUE(caller_->Dial("1001"));
        ASSERT_TRUE(TickUntil([&] { return server_.shown.size() == before + 1; }));
    }

    NotificationServer server_{
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification server")};
    int answered_ = 0;
    // The engine is started above, without the channel: the session needs
    // no platform service for what this test asks of it.
    host::HostSession session_{host::SipHandlerContext{},
                               host::SessionWindow{
                                   .sendEvent = [](const char*, uiengine::EncodableValue) {},
                                   .alertIncomingCall =
                                       [this](const std::string& peer, const std::string& name) {
                                           notification_->Alert(peer, name);
                                       },
                                   .showTrayStatus = [](const host::TrayStatus&) {},
                                   .notifyMissedCall = {},
                                   .withdrawMissedCalls = {},
                               }};
    std::unique_ptr<host::IncomingCallNotification> notification_ =
        std::make_unique<host::IncomingCallNotification>([this] { return session_.Answer(); },
                                                         [this] { session_.Decline(); },
                                                         [this] { ++answered_; });
    // The engine runs between the polls of every wait, besides the peer and
    // Qt (which delivers the bus's messages).
    const PollStep engineIteration_{zov_sip_iterate};
    std::unique_ptr<SipPeer> caller_;
};

TEST_F(IncomingCallNotificationTest, RingingShowsTheCallerWithBothActionsUntilItIsWithdrawn) {
    Ring();
    const NotificationServer::Shown& shown = server_.shown.back();
    EXPECT_EQ(shown.appName, "ZOV Zivez");
    EXPECT_EQ(shown.summary, "ZOV Zivez — chamada recebida");
    EXPECT_EQ(shown.body, "1002 está ligando. Clique para atender.");
    EXPECT_EQ(shown.actions, (QStringList{"answer", "Atender", "decline", "Recusar"}));
    EXPECT_EQ(shown.hints.value("category").toString(), "call.incoming");
    EXPECT_EQ(shown.timeout, 0) << "up for as long as the call rings";

    // A click on somebody else's notification is not ours. The bus keeps the
    // server's messages in order, so once a later reply is in, so is the click.
    server_.Click(shown.id + 7, "answer");
    const QDBusPendingCall later =
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", "GetCapabilities"));
    ASSERT_TRUE(TickUntil([&] { return later.isFinished(); }));
    EXPECT_EQ(zov_sip_call_state(), LinphoneCallStateIncomingReceived);

    // The caller gives up: the notification goes with the call.
    ASSERT_EQ(caller_->Hangup(), 0);
    ASSERT_TRUE(TickUntil([&] { return !server_.closed.empty(); }));
    EXPECT_EQ(server_.closed, std::vector<uint>{shown.id});
    EXPECT_FALSE(notification_->Showing());
    EXPECT_EQ(answered_, 0);
}

// A second call alerts before the server has answered for the first
// notification: the first is withdrawn once its id is known, never left up
// for good with buttons that act on nothing.
TEST_F(IncomingCallNotificationTest, AnAlertThatReplacesOneTheServerAnswersLateClosesIt) {
    server_.answerLate = true;
    notification_->Alert("1002");
    notification_->Alert("1003");
    ASSERT_TRUE(WaitUntil([&] { return server_.shown.size() == 2; }));
    server_.AnswerLateOnes();
    ASSERT_TRUE(WaitUntil([&] { return !server_.closed.empty(); }));
    EXPECT_EQ(server_.closed, std::vector<uint>{server_.shown[0].id});

    // The latest one is the one that goes with its call.
    server_.answerLate = false;
    notification_->WithdrawUnlessRinging(host::CallState::None);
    ASSERT_TRUE(WaitUntil([&] { return server_.closed.size() == 2; }));
    EXPECT_EQ(server_.closed[1], server_.shown[1].id);
    EXPECT_FALSE(notification_->Showing());
}

TEST_F(IncomingCallNotificationTest, ACallerAmongTheContactsIsNamed) {
    // As the UI sends them on the channel.
    bool accepted = false;
    session_.HandleCall(
        {host::method::kSetContactNames,
         uiengine::EncodableMap{
             {"names", uiengine::EncodableMap{{"1002", "Maria Silva"}, {"1003", "Ana"}}}}},
        std::make_unique<uiengine::MethodResult>([&](const uiengine::MethodReply& reply) {
            accepted = reply.kind == uiengine::MethodReply::Kind::kSuccess;
        }));
    ASSERT_TRUE(accepted);
    Ring();
    EXPECT_EQ(server_.shown.back().body, "Maria Silva · 1002 está ligando. Clique para atender.");
    ASSERT_EQ(caller_->Hangup(), 0);
    ASSERT_TRUE(TickUntil([&] { return !notification_->Showing(); }));
}

TEST_F(IncomingCallNotificationTest, AtenderAnswersTheCall) {
    Ring();
    server_.Click(server_.shown.back().id, "answer");
    ASSERT_TRUE(TickUntil([&] { return caller_->State() == LinphoneCallStateStreamsRunning; }));
    EXPECT_EQ(answered_, 1) << "the window comes forward";
    EXPECT_TRUE(server_.closed.empty()) << "the server closed it itself, on the click";
    ASSERT_EQ(zov_sip_hangup(), 0);
    ASSERT_TRUE(TickUntil([&] { return caller_->Call() == nullptr; }));
    EXPECT_TRUE(server_.closed.empty()) << "nothing left to withdraw";
}

TEST_F(IncomingCallNotificationTest, RecusarDeclinesTheCall) {
    Ring();
    server_.Click(server_.shown.back().id, "decline");
    ASSERT_TRUE(TickUntil([&] { return caller_->Call() == nullptr; }));
    const auto& history = caller_->History();
    EXPECT_EQ(std::count(history.begin(), history.end(), LinphoneCallStateStreamsRunning), 0)
        << "never answered";
    EXPECT_EQ(answered_, 0);
    EXPECT_EQ(zov_sip_call_state(), ZOV_SIP_CALL_NONE);
}

}  // namespace
}  // namespace zov::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    const zov::test::QtEventsBetweenPolls qtEvents;
    ::testing::AddGlobalTestEnvironment(new zov::test::KamailioEnvironment);
    return RUN_ALL_TESTS();
}
