#include <QDateTime>

#include <algorithm>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "await.h"
#include "gateway_fixture.h"
#include "sip_channel_contract.h"

namespace zov::test {
namespace {

using uiengine::EncodableList;
using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodReply;

// The gateway handling events: initialized, and brought back to "offline"
// and no call, since the one gateway outlives each test.
class SipGatewayEventTest : public GatewayTest {
protected:
    void SetUp() override {
        GatewayTest::SetUp();
        ASSERT_EQ(await(gateway().initialize()), ChannelResult<void>());
        ASSERT_EQ(host_->sendEvent("registration", EncodableMap{{"state", "offline"}}),
                  MethodReply::Success());
        ASSERT_EQ(host_->sendEvent("callState", EncodableMap{{"state", "idle"}, {"peer", ""}}),
                  MethodReply::Success());
    }

    static EncodableMap record(int64_t startedAt = 1700000000) {
        return EncodableMap{{"peer", "1002"},
                            {"incoming", true},
                            {"answered", false},
                            {"startedAt", startedAt},
                            {"duration", int32_t{42}}};
    }

    static EncodableMap without(EncodableMap map, const std::string& key) {
        EncodableMap kept;
        for (const auto& [k, v] : map) {
            if (k != key) kept.Set(k, v);
        }
        return kept;
    }

    static EncodableMap with(EncodableMap map, const std::string& key, EncodableValue value) {
        map.Set(key, std::move(value));
        return map;
    }
};

TEST_F(SipGatewayEventTest, RegistrationStatesAreAppliedThenPublished) {
    Published seen;
    const struct {
        const char* name;
        SipRegistration state;
    } cases[] = {
        {"connecting", SipRegistration::Connecting}, {"online", SipRegistration::Online},
        {"online", SipRegistration::Online},         {"failed", SipRegistration::Failed},
        {"offline", SipRegistration::Offline},
    };
    std::vector<SipRegistration> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(host_->sendEvent("registration", EncodableMap{{"state", c.name}}),
                  MethodReply::Success());
        EXPECT_EQ(gateway().currentRegistration(), c.state) << c.name;
        expected.push_back(c.state);
    }
    ASSERT_TRUE(WaitUntil([&] { return seen.registrations.size() == expected.size(); }));
    EXPECT_EQ(seen.registrations, expected) << "an equal state is published again";
}

TEST_F(SipGatewayEventTest, CallStatesFollowTheHostAndNotifyOnlyOnChange) {
    Published seen;
    const struct {
        const char* name;
        SipCallState state;
    } cases[] = {
        {"incoming", SipCallState::Incoming},
        {"connected", SipCallState::Connected},
        {"failed", SipCallState::Failed},
        {"progress", SipCallState::Progress},
        {"held", SipCallState::Held},
        {"holding", SipCallState::Holding},
        {"remoteHold", SipCallState::RemoteHold},
        {"consulting", SipCallState::Consulting},
        {"consultReady", SipCallState::ConsultReady},
        {"transferring", SipCallState::Transferring},
        {"idle", SipCallState::Idle},
    };
    std::vector<CurrentCall> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(host_->sendEvent("callState", EncodableMap{{"state", c.name}, {"peer", "1002"}}),
                  MethodReply::Success());
        expected.push_back({c.state, "1002"});
        EXPECT_EQ(gateway().callState().value(), expected.back()) << c.name;
    }
    EXPECT_EQ(seen.calls, expected);

    seen.calls.clear();
    for (const char* peer : {"1002", "1002", "1003"}) {
        EXPECT_EQ(host_->sendEvent("callState", EncodableMap{{"state", "idle"}, {"peer", peer}}),
                  MethodReply::Success());
    }
    EXPECT_EQ(seen.calls, (std::vector<CurrentCall>{{SipCallState::Idle, "1003"}}))
        << "an equal pair notifies nobody; another peer does";
}

TEST_F(SipGatewayEventTest, FailuresAndRecordsArePublished) {
    Published seen;
    EXPECT_EQ(host_->sendEvent("callFailure", int32_t{486}), MethodReply::Success());
    EXPECT_EQ(host_->sendEvent("callFailure", int64_t{0}), MethodReply::Success());
    EXPECT_EQ(host_->sendEvent("dtmfFailed", EncodableMap{{"digits", "0123456789*#ABCD"}}),
              MethodReply::Success());
    EXPECT_EQ(host_->sendEvent("dtmfFailed", EncodableMap{{"digits", "5"}, {"extra", true}}),
              MethodReply::Success());

    EXPECT_EQ(host_->sendEvent("callRecord", record()), MethodReply::Success());
    EncodableMap other{{"duration", int64_t{7}}, {"extra", EncodableList{1.5}},
                       {"answered", true},       {"startedAt", int32_t{-60}},
                       {"incoming", false},      {"peer", "José"}};
    EXPECT_EQ(host_->sendEvent("callRecord", other), MethodReply::Success())
        << "either integer width, any order, unknown members ignored";

    ASSERT_TRUE(WaitUntil([&] {
        return seen.failures.size() == 2 && seen.dtmfFailures.size() == 2 &&
               seen.records.size() == 2;
    }));
    EXPECT_EQ(seen.failures, (std::vector<qint64>{486, 0}));
    EXPECT_EQ(seen.dtmfFailures, (std::vector<QString>{"0123456789*#ABCD", "5"}));
    EXPECT_EQ(seen.records[0],
              (CallRecord{"1002", true, false, QDateTime::fromSecsSinceEpoch(1700000000),
                          std::chrono::seconds(42)}));
    EXPECT_EQ(seen.records[1], (CallRecord{"José", false, true, QDateTime::fromSecsSinceEpoch(-60),
                                           std::chrono::seconds(7)}));
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Offline);
    EXPECT_TRUE(seen.calls.empty());
}

// A clicked link's number waits for a screen to take it; a newer one
// replaces it.
TEST_F(SipGatewayEventTest, DialRequestsAreAnnouncedAndKeptUntilTaken) {
    Published seen;
    for (const char* number : {"1002", "+55 11 3456-7890"}) {
        EXPECT_EQ(
            host_->sendEvent("dialRequest", EncodableMap{{"number", number}, {"confirm", false}}),
            MethodReply::Success());
    }
    ASSERT_TRUE(WaitUntil([&] { return seen.dialRequests.size() == 2; }));
    EXPECT_EQ(seen.dialRequests, (std::vector<QString>{"1002", "+55 11 3456-7890"}));
    EXPECT_EQ(gateway().takeDialRequest(), (DialRequest{"+55 11 3456-7890", false}));
    EXPECT_EQ(gateway().takeDialRequest(), std::nullopt);

    // Without a flag it can read, the request waits for the user.
    for (const EncodableValue& confirm : {EncodableValue(), EncodableValue("no")}) {
        EncodableMap fields{{"number", "1002"}};
        if (!confirm.IsNull()) fields.Set("confirm", confirm);
        EXPECT_EQ(host_->sendEvent("dialRequest", fields), MethodReply::Success());
        EXPECT_EQ(gateway().takeDialRequest(), (DialRequest{"1002", true}));
    }
}

TEST_F(SipGatewayEventTest, MalformedEventsAreRefusedAndChangeNothing) {
    const struct {
        const char* name;
        EncodableValue argument;
        const char* why;
    } cases[] = {
        {"callFailure", EncodableMap{{"code", int32_t{486}}}, "a map"},
        {"callFailure", "486", "text"},
        {"callFailure", 486.0, "a double"},
        {"callFailure", EncodableValue(), "absent"},
        {"registration", "online", "not a map"},
        {"registration", EncodableValue(), "absent, so no state"},
        {"registration", EncodableMap{{"State", "online"}}, "key in another case"},
        {"registration", EncodableMap{{"state", int32_t{2}}}, "the engine's code"},
        {"registration", EncodableMap{{"state", "Online"}}, "state in another case"},
        {"registration", EncodableMap{{"state", "online "}}, "trailing space"},
        {"registration", EncodableMap{{"state", "registered"}}, "no such state"},
        {"callState", EncodableMap{{"state", "connected"}}, "no peer"},
        {"callState", EncodableMap{{"state", "connected"}, {"peer", int32_t{1002}}},
         "peer not text"},
        {"callState", EncodableMap{{"state", "connected"}, {"peer", EncodableValue()}},
         "null peer"},
        {"callState", EncodableMap{{"state", "remotehold"}, {"peer", "1002"}},
         "state in another case"},
        {"callState", EncodableMap{{"state", "Idle"}, {"peer", ""}}, "state in another case"},
        {"callState", EncodableMap{{"peer", "1002"}}, "no state"},
        {"callState", EncodableList{"idle", ""}, "a list"},
        {"callRecord", EncodableValue(), "absent"},
        {"callRecord", "1002", "not a map"},
        {"callRecord", without(record(), "peer"), "no peer"},
        {"callRecord", without(record(), "duration"), "no duration"},
        {"callRecord", with(record(), "peer", int32_t{1002}), "peer not text"},
        {"callRecord", with(record(), "incoming", int32_t{1}), "incoming not boolean"},
        {"callRecord", with(record(), "answered", EncodableValue()), "answered null"},
        {"callRecord", with(record(), "startedAt", 1700000000.0), "integral double"},
        {"callRecord", with(record(), "duration", 42.0), "integral double"},
        {"callRecord", with(record(), "startedAt", "1700000000"), "text"},
        {"callRecord", record(std::numeric_limits<int64_t>::max()), "a date that cannot be read"},
        {"dtmfFailed", EncodableValue(), "absent"},
        {"dtmfFailed", "12", "not a map"},
        {"dtmfFailed", EncodableMap{{"digit", "1"}}, "no digits"},
        {"dtmfFailed", EncodableMap{{"digits", int32_t{12}}}, "digits not text"},
        {"dtmfFailed", EncodableMap{{"digits", ""}}, "no digit at all"},
        {"dtmfFailed", EncodableMap{{"digits", "12a"}}, "a letter in another case"},
        {"dtmfFailed", EncodableMap{{"digits", "1E"}}, "a letter past D"},
        {"dtmfFailed", EncodableMap{{"digits", "+1"}}, "a dial sign that is no key"},
        {"dtmfFailed", EncodableMap{{"digits", "1 2"}}, "a space"},
        {"dtmfFailed", EncodableMap{{"digits", "١"}}, "another script's digit"},
        {"dialRequest", EncodableMap{}, "no number"},
        {"dialRequest", EncodableMap{{"number", int32_t{1002}}}, "number not text"},
        {"dialRequest", "1002", "not a map"},
        {"somethingElse", int32_t{5}, "an unknown name still needs a map"},
    };
    Published seen;
    for (const auto& c : cases) {
        const std::optional<MethodReply> reply = host_->sendEvent(c.name, c.argument);
        ASSERT_TRUE(reply.has_value()) << c.name << ": " << c.why;
        EXPECT_EQ(reply->kind, MethodReply::Kind::kError) << c.name << ": " << c.why;
        EXPECT_EQ(reply->errorCode, "event");
    }
    DrainPostedEvents();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Offline);
    EXPECT_EQ(gateway().callState().value(), (CurrentCall{SipCallState::Idle, ""}));
    EXPECT_EQ(gateway().takeDialRequest(), std::nullopt);

    EXPECT_EQ(host_->sendEvent("registration", EncodableMap{{"state", "online"}}),
              MethodReply::Success())
        << "later events are handled as usual";
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Online);
}

// Each event the contract lists is read by the gateway: one without its
// argument is refused, where an event the gateway does not know would be
// answered with success.
TEST_F(SipGatewayEventTest, EveryListedEventIsReadNotIgnored) {
    for (const char* name : zov::sip_channel::kEvents) {
        const std::optional<MethodReply> reply = host_->sendEvent(name, EncodableValue());
        ASSERT_TRUE(reply.has_value()) << name;
        EXPECT_EQ(reply->kind, MethodReply::Kind::kError) << '"' << name << "\" is not read";
    }
}

TEST_F(SipGatewayEventTest, UnknownEventsAreAnsweredAndIgnored) {
    const struct {
        const char* name;
        EncodableValue argument;
    } cases[] = {
        {"Registration", EncodableMap{{"state", "online"}}},
        {"callstate", EncodableMap{{"state", "connected"}, {"peer", "1002"}}},
        {"callRecord ", EncodableValue()},
        {"callFailures", EncodableMap{}},
        {"dtmfFailure", EncodableMap{{"digits", "1"}}},
        {"", EncodableValue()},
    };
    Published seen;
    for (const auto& c : cases) {
        EXPECT_EQ(host_->sendEvent(c.name, c.argument), MethodReply::Success())
            << '"' << c.name << '"';
    }
    DrainPostedEvents();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Offline);
}

TEST_F(SipGatewayEventTest, AMapWithANonTextKeyNeverBecomesAnEvent) {
    // The standard codec admits text keys only, so such a map cannot even be
    // read: the channel answers it as bytes nobody serves (an empty reply)
    // before the gateway sees anything.
    uiengine::ByteBuffer message =
        uiengine::EncodeMethodCall({"registration", EncodableMap{{"k", "online"}}});
    const uiengine::ByteBuffer textKey{7, 1, 'k'};
    const uiengine::ByteBuffer integerKey{3, 1, 0, 0, 0};
    auto at = std::search(message.begin(), message.end(), textKey.begin(), textKey.end());
    ASSERT_NE(at, message.end());
    at = message.erase(at, at + textKey.size());
    message.insert(at, integerKey.begin(), integerKey.end());

    Published seen;
    std::optional<uiengine::ByteBuffer> answer;
    host_->hostSide().Send(sip_channel::kChannelName, message,
                           [&answer](const uiengine::ByteBuffer& reply) { answer = reply; });
    ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->empty());
    DrainPostedEvents();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Offline);
}

using SipGatewayUninitializedTest = GatewayTest;

TEST_F(SipGatewayUninitializedTest, EventsBeforeInitializeAreNotHandled) {
    Published seen;
    const SipRegistration before = gateway().currentRegistration();
    const CurrentCall call = gateway().callState().value();
    EXPECT_EQ(host_->sendEvent("registration", EncodableMap{{"state", "failed"}}),
              MethodReply::NotImplemented());
    EXPECT_EQ(host_->sendEvent("callState", EncodableMap{{"state", "incoming"}, {"peer", "1"}}),
              MethodReply::NotImplemented());
    DrainPostedEvents();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(gateway().currentRegistration(), before);
    EXPECT_EQ(gateway().callState().value(), call);
}

}  // namespace
}  // namespace zov::test
