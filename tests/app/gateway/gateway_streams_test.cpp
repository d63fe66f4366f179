#include <QObject>

#include <memory>
#include <vector>

#include "await.h"
#include "gateway_fixture.h"

namespace zov::test {
namespace {

using uiengine::EncodableMap;
using uiengine::MethodCall;

// Deliveries are driven by handing events to the gateway directly, so a test
// controls exactly when the event loop runs.
class SipGatewayStreamTest : public GatewayTest {
protected:
    static void publishRegistration(const char* state) {
        ASSERT_EQ(gateway().handleNativeEvent({"registration", EncodableMap{{"state", state}}}),
                  uiengine::MethodReply::Success());
    }
    static void setCall(const char* state, const char* peer) {
        ASSERT_EQ(gateway().handleNativeEvent(
                      {"callState", EncodableMap{{"state", state}, {"peer", peer}}}),
                  uiengine::MethodReply::Success());
    }

    struct Listener : QObject {
        std::vector<SipRegistration> heard;
        Subscription subscription;
        void listen() {
            subscription = gateway().registration().subscribe(
                this, [this](SipRegistration state) { heard.push_back(state); });
        }
    };
};

TEST_F(SipGatewayStreamTest, EveryListenerHearsEachValueInOrderAfterThePublisherReturns) {
    Listener first, second;
    first.listen();
    second.listen();
    publishRegistration("online");
    publishRegistration("failed");
    EXPECT_TRUE(first.heard.empty() && second.heard.empty()) << "nothing inside the publisher";

    Listener late;
    late.listen();
    const std::vector expected{SipRegistration::Online, SipRegistration::Failed};
    ASSERT_TRUE(WaitUntil([&] { return first.heard.size() == 2 && second.heard.size() == 2; }));
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(second.heard, expected);
    DrainPostedEvents();
    EXPECT_TRUE(late.heard.empty()) << "nothing is replayed to a later listener";
}

TEST_F(SipGatewayStreamTest, CancelledOrDestroyedListenersMissQueuedDeliveries) {
    Listener kept, cancelled;
    auto destroyed = std::make_unique<Listener>();
    kept.listen();
    cancelled.listen();
    destroyed->listen();
    publishRegistration("online");
    cancelled.subscription.cancel();
    destroyed.reset();
    ASSERT_TRUE(WaitUntil([&] { return !kept.heard.empty(); }));
    DrainPostedEvents();
    EXPECT_TRUE(cancelled.heard.empty());

    std::unique_ptr<Listener> dropping = std::make_unique<Listener>();
    dropping->listen();
    Subscription moved = std::move(dropping->subscription);
    moved = Subscription();
    publishRegistration("failed");
    ASSERT_TRUE(WaitUntil([&] { return kept.heard.size() == 2; }));
    DrainPostedEvents();
    EXPECT_TRUE(dropping->heard.empty()) << "dropping the handle ends the subscription";
}

TEST_F(SipGatewayStreamTest, EveryStreamHasManyListeners) {
    Published one, two;
    ASSERT_EQ(gateway().handleNativeEvent({"callFailure", int32_t{404}}),
              uiengine::MethodReply::Success());
    ASSERT_EQ(gateway().handleNativeEvent({"callRecord", EncodableMap{{"peer", "1002"},
                                                                      {"incoming", false},
                                                                      {"answered", true},
                                                                      {"startedAt", int64_t{0}},
                                                                      {"duration", int32_t{1}}}}),
              uiengine::MethodReply::Success());
    EXPECT_TRUE(one.failures.empty() && one.records.empty());
    ASSERT_TRUE(WaitUntil([&] {
        return one.failures.size() == 1 && two.failures.size() == 1 && one.records.size() == 1 &&
               two.records.size() == 1;
    }));
    EXPECT_EQ(one.records, two.records);
    EXPECT_EQ(two.failures, std::vector<qint64>{404});
}

TEST_F(SipGatewayStreamTest, CallStateListenersRunAtOnceInTheOrderAdded) {
    setCall("idle", "");
    std::vector<std::pair<int, CurrentCall>> heard;
    QObject context;
    Subscription first = gateway().callState().addListener(
        &context, [&] { heard.emplace_back(1, gateway().callState().value()); });
    Subscription second = gateway().callState().addListener(
        &context, [&] { heard.emplace_back(2, gateway().callState().value()); });

    setCall("incoming", "1002");
    const CurrentCall incoming{SipCallState::Incoming, "1002"};
    EXPECT_EQ(heard, (std::vector<std::pair<int, CurrentCall>>{{1, incoming}, {2, incoming}}))
        << "before handleNativeEvent returns";

    heard.clear();
    first.cancel();
    setCall("connected", "1002");
    EXPECT_EQ(heard,
              (std::vector<std::pair<int, CurrentCall>>{{2, {SipCallState::Connected, "1002"}}}));

    heard.clear();
    Subscription outlivesItsContext;
    {
        QObject gone;
        outlivesItsContext = gateway().callState().addListener(
            &gone, [&] { heard.emplace_back(3, gateway().callState().value()); });
    }
    setCall("idle", "");
    EXPECT_EQ(heard, (std::vector<std::pair<int, CurrentCall>>{{2, {SipCallState::Idle, ""}}}))
        << "a listener whose context is gone is skipped";

    heard.clear();
    auto screen = std::make_unique<QObject>();
    Subscription closesTheScreen =
        gateway().callState().addListener(&context, [&] { screen.reset(); });
    Subscription onTheScreen = gateway().callState().addListener(
        screen.get(), [&] { heard.emplace_back(4, gateway().callState().value()); });
    setCall("incoming", "1003");
    EXPECT_EQ(heard,
              (std::vector<std::pair<int, CurrentCall>>{{2, {SipCallState::Incoming, "1003"}}}))
        << "a context destroyed by an earlier listener is not called";
}

}  // namespace
}  // namespace zov::test
