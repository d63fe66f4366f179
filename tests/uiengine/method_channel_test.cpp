// The channel between host and UI module over one messenger: asynchronous
// delivery, one reply per call, the "not implemented" fallbacks, event order
// and safe teardown.
#include <gtest/gtest.h>

#include <QFuture>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binary_messenger.h"
#include "method_channel.h"
#include "qt_events.h"

namespace uiengine {
namespace {

using zov::test::DrainPostedEvents;
using zov::test::WaitUntil;

// Both ends must use the same name to reach each other; the raw messages in the last test use it
// as well.
constexpr char kChannel[] = "zov.softphone/sip";

// Joins a host channel and a UI channel through one messenger in a single process. Members are
// destroyed in reverse order, so both channels normally go before the messenger they point to; one
// test resets the messenger early to cover the opposite order.
class MethodChannelTest : public ::testing::Test {
protected:
    // Collects every reply the UI side receives for one call.
    struct Replies {
        // Keeps a list, not a flag, so that a second reply to the same call shows up in
        // comparisons.
        std::vector<MethodReply> received;
        MethodChannel::ReplyCallback Callback() {
            // The callback holds a pointer to this object, so a Replies must stay in place for as
            // long as a reply can still arrive.
            return [this](const MethodReply& reply) { received.push_back(reply); };
        }
    };

    std::unique_ptr<Messenger> messenger_ = std::make_unique<Messenger>();
    std::unique_ptr<MethodChannel> host_ =
        std::make_unique<MethodChannel>(&messenger_->HostSide(), kChannel);
    std::unique_ptr<MethodChannel> ui_ =
        std::make_unique<MethodChannel>(&messenger_->UiSide(), kChannel);
};

TEST_F(MethodChannelTest, CallReachesTheOtherSideAndTheReplyArrivesAfterTheCallReturns) {
    std::vector<MethodCall> handled;
    host_->SetMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        handled.push_back(call);
        result->Success("done");
    });
    const EncodableValue arguments = EncodableMap{{"int", std::int32_t{6}}, {"double", 6.0}};
    Replies replies;

    ui_->InvokeMethod("microphoneGain", arguments, replies.Callback());

    // No events have been processed since the call, so a handled entry here could only come from a
    // direct, synchronous delivery.
    EXPECT_TRUE(handled.empty()) << "the handler ran inside the call";
    ASSERT_TRUE(WaitUntil([&] { return !replies.received.empty(); }));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], (MethodCall{"microphoneGain", arguments}));
    const auto& map = *handled[0].arguments.GetIf<EncodableMap>();
    // Both values are six, so the kinds are checked separately to show that the integer and the
    // double each keep their type on the way.
    EXPECT_EQ(map.Find("int")->kind(), EncodableValue::Kind::kInt32);
    EXPECT_EQ(map.Find("double")->kind(), EncodableValue::Kind::kDouble);
    EXPECT_EQ(replies.received, std::vector<MethodReply>{MethodReply::Success("done")});
}

TEST_F(MethodChannelTest, ReplyIsNotDeliveredInsideTheHandlersAnswer) {
    Replies replies;
    host_->SetMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
        result->Success();
        // Checked while the handler is still running, right after it answered: the reply must be
        // queued, not passed straight to the caller.
        EXPECT_TRUE(replies.received.empty()) << "the reply ran inside the handler";
    });
    ui_->InvokeMethod("initialize", {}, replies.Callback());
    ASSERT_TRUE(WaitUntil([&] { return !replies.received.empty(); }));
}

TEST_F(MethodChannelTest, EventSentFromAHandlerRunsOnlyAfterTheHandlerReturns) {
    bool insideHostHandler = false;
    bool eventSeenInsideHostHandler = false;
    int events = 0;
    ui_->SetMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult>) {
        // The flag accumulates, so one early delivery stays visible whatever comes later.
        eventSeenInsideHostHandler |= insideHostHandler;
        ++events;
    });
    host_->SetMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
        insideHostHandler = true;
        // The host sends on its own channel while it is handling a call. insideHostHandler stays
        // true until the handler is about to return, so a nested delivery would be caught.
        host_->InvokeMethod("registration", EncodableMap{{"state", "connecting"}});
        result->Success();
        insideHostHandler = false;
    });
    Replies replies;
    ui_->InvokeMethod("register", {}, replies.Callback());
    // Waits for both the event and the reply, in whichever order they arrive.
    ASSERT_TRUE(WaitUntil([&] { return events == 1 && !replies.received.empty(); }));
    EXPECT_FALSE(eventSeenInsideHostHandler);
}

// The answer is a plain function pointer, so the lambdas in the table cannot capture anything.
struct AnswerCase {
    const char* name;
    void (*answer)(std::unique_ptr<MethodResult> result);
    MethodReply expected;
};

class MethodChannelAnswerTest : public MethodChannelTest,
                                public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MethodChannelAnswerTest, CallerGetsExactlyTheFirstAnswer) {
    host_->SetMethodCallHandler(
        [answer = GetParam().answer](const MethodCall&, std::unique_ptr<MethodResult> result) {
            answer(std::move(result));
        });
    Replies replies;
    ui_->InvokeMethod("method", {}, replies.Callback());
    ASSERT_TRUE(WaitUntil([&] { return !replies.received.empty(); }));
    // A wrongly sent second reply would come after the first one, so the queue is emptied before
    // comparing.
    DrainPostedEvents();
    EXPECT_EQ(replies.received, std::vector<MethodReply>{GetParam().expected});
}

// Each row pairs a way to use the result object with the single reply the caller should see.
// Destroying the object unanswered counts as NotImplemented, so a caller is not left waiting by a
// handler that forgets to answer.
const AnswerCase kAnswers[] = {
    {"Success", [](auto result) { result->Success(std::int64_t{5}); },
     MethodReply::Success(std::int64_t{5})},
    {"ErrorWithMessage", [](auto result) { result->Error("sip", "A operação SIP falhou."); },
     MethodReply::Error("sip", "A operação SIP falhou.")},
    {"ErrorWithoutMessage", [](auto result) { result->Error("audio"); },
     MethodReply::Error("audio")},
    {"NotImplemented", [](auto result) { result->NotImplemented(); },
     MethodReply::NotImplemented()},
    {"DroppedWithoutAnswer", [](auto) {}, MethodReply::NotImplemented()},
    {"SecondAnswerIgnored",
     [](auto result) {
         // Three answers in a row, of which only this one may reach the caller.
         result->Success("first");
         result->Error("late");
         result->NotImplemented();
     },
     MethodReply::Success("first")},
};

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, MethodChannelAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MethodChannelTest, ResultKeptByTheHandlerCanAnswerLater) {
    std::unique_ptr<MethodResult> kept;
    host_->SetMethodCallHandler(
        [&](const MethodCall&, std::unique_ptr<MethodResult> result) { kept = std::move(result); });
    Replies replies;
    ui_->InvokeMethod("readCredentials", {}, replies.Callback());
    ASSERT_TRUE(WaitUntil([&] { return kept != nullptr; }));
    // Gives an unwanted automatic reply the chance to arrive: returning from the handler must not
    // answer while the result is still held.
    DrainPostedEvents();
    EXPECT_TRUE(replies.received.empty());

    // An explicit null value must compare equal to a success without a value.
    kept->Success(EncodableValue());
    ASSERT_TRUE(WaitUntil([&] { return !replies.received.empty(); }));
    EXPECT_EQ(replies.received, std::vector<MethodReply>{MethodReply::Success()});
}

// Covers three ways for the host to have no handler: none set yet, one removed with nullptr, and a
// channel destroyed while its handler was set.
TEST_F(MethodChannelTest, CallWithoutAHandlerGetsNotImplemented) {
    Replies neverHandled;
    ui_->InvokeMethod("initialize", {}, neverHandled.Callback());

    host_->SetMethodCallHandler([](const MethodCall&, auto result) { result->Success(); });
    host_->SetMethodCallHandler(nullptr);
    Replies afterRemoval;
    ui_->InvokeMethod("initialize", {}, afterRemoval.Callback());

    host_->SetMethodCallHandler([](const MethodCall&, auto result) { result->Success(); });
    host_.reset();
    Replies afterChannelDestroyed;
    ui_->InvokeMethod("initialize", {}, afterChannelDestroyed.Callback());

    const std::vector<MethodReply> notImplemented{MethodReply::NotImplemented()};
    ASSERT_TRUE(WaitUntil([&] { return !afterChannelDestroyed.received.empty(); }));
    // Only the last reply is waited for above; draining also lets any surplus replies in before
    // the lists are compared.
    DrainPostedEvents();
    EXPECT_EQ(neverHandled.received, notImplemented);
    EXPECT_EQ(afterRemoval.received, notImplemented);
    EXPECT_EQ(afterChannelDestroyed.received, notImplemented);
}

TEST_F(MethodChannelTest, HostEventsReachTheUiInTheOrderSent) {
    std::vector<MethodCall> received;
    ui_->SetMethodCallHandler(
        [&](const MethodCall& call, std::unique_ptr<MethodResult>) { received.push_back(call); });
    std::vector<MethodCall> sent;
    for (std::int32_t i = 0; i < 50; ++i) {
        // Method names alternate, starting with callFailure at 0, and each event carries its
        // index, so a lost, repeated or swapped event breaks the comparison.
        sent.push_back({i % 2 ? "callRecord" : "callFailure", EncodableValue(i)});
        host_->InvokeMethod(sent.back().method, sent.back().arguments);
    }
    ASSERT_TRUE(WaitUntil([&] { return received.size() == sent.size(); }));
    EXPECT_EQ(received, sent);
}

TEST_F(MethodChannelTest, FutureCompletesWithTheReply) {
    host_->SetMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        // The arguments come back as the error's details, so the value true has to survive both
        // directions.
        result->Error("credentials", "Não foi possível ler a credencial do Windows.",
                      call.arguments);
    });
    QFuture<MethodReply> future = ui_->InvokeMethodAsync("readCredentials", true);
    // The future must still be open when the call returns, as the reply needs the event loop.
    EXPECT_FALSE(future.isFinished());
    ASSERT_TRUE(WaitUntil([&] { return future.isFinished(); }));
    // Checked before result() is read, because a cancelled future has no result to give.
    ASSERT_FALSE(future.isCanceled());
    EXPECT_EQ(
        future.result(),
        MethodReply::Error("credentials", "Não foi possível ler a credencial do Windows.", true));
}

// Destroys the messenger with one call answered by nobody yet, one call and one event still
// queued, and both channels alive. Everything done afterwards must be harmless and silent.
TEST_F(MethodChannelTest, DestroyingTheMessengerDropsWhatIsInFlight) {
    int handled = 0;
    std::unique_ptr<MethodResult> kept;
    host_->SetMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        ++handled;
        if (call.method == "keep") kept = std::move(result);
    });
    Replies replies;
    ui_->InvokeMethod("keep", {}, replies.Callback());
    // Makes sure the first call has been delivered, so that only what is sent below is in flight
    // at the reset.
    ASSERT_TRUE(WaitUntil([&] { return kept != nullptr; }));

    QFuture<MethodReply> undelivered = ui_->InvokeMethodAsync("never");
    host_->InvokeMethod("event");
    messenger_.reset();

    // The result outlives the messenger, so both answering it and destroying it must cope with
    // having nowhere to send.
    kept->Success("too late");
    kept.reset();
    ui_->InvokeMethod("afterwards", {}, replies.Callback());
    DrainPostedEvents();
    // Only "keep" was handled; the queued "never" must not run the handler after the reset.
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(replies.received.empty());
    // Cancelling ends the future, so code waiting on it is released instead of waiting for a reply
    // that cannot come.
    EXPECT_TRUE(undelivered.isCanceled());
}

TEST_F(MethodChannelTest, BytesThatAreNotACallOrAReplyCountAsNotImplemented) {
    bool handlerRan = false;
    host_->SetMethodCallHandler([&](const MethodCall&, auto) { handlerRan = true; });
    std::optional<ByteBuffer> rawReply;
    // Goes through the messenger directly, because a MethodChannel would only send properly
    // encoded calls.
    messenger_->UiSide().Send(kChannel, ByteBuffer{3, 1, 0},
                              [&](const ByteBuffer& reply) { rawReply = reply; });
    ASSERT_TRUE(WaitUntil([&] { return rawReply.has_value(); }));
    EXPECT_FALSE(handlerRan);
    // An empty buffer is how "not implemented" looks at the messenger level.
    EXPECT_TRUE(rawReply->empty());

    // Takes the place of the host channel's handler under the same name, so that the UI channel
    // receives a reply it cannot decode.
    messenger_->HostSide().SetMessageHandler(kChannel, [](const ByteBuffer&, PendingReply reply) {
        reply.Send(ByteBuffer{9, 9});
    });
    Replies replies;
    ui_->InvokeMethod("initialize", {}, replies.Callback());
    ASSERT_TRUE(WaitUntil([&] { return !replies.received.empty(); }));
    EXPECT_EQ(replies.received, std::vector<MethodReply>{MethodReply::NotImplemented()});
}

}  // namespace
}  // namespace uiengine
