#include "event_pump.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine_state.h"
#include "in_call_methods.h"
#include "kamailio_server.h"
#include "sip_peer.h"
#include "wait_until.h"
#include "zov_sip.h"

namespace host {
namespace {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using zov::test::SipPeer;
using zov::test::WaitUntil;

struct Event {
    std::string name;
    EncodableValue argument;
};

std::string StateOf(const Event& event) {
    const auto* map = event.argument.GetIf<EncodableMap>();
    const EncodableValue* state = map ? map->Find("state") : nullptr;
    const std::string* text = state ? state->GetIf<std::string>() : nullptr;
    return text ? *text : std::string();
}

// Ticks the pump as the window's timer would, while the peers run too.
class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        zov_sip_stop();
        zov_sip_take_call_error();
        take_finished_calls();
    }
    void TearDown() override {
        zov_sip_stop();
        peers_.clear();
    }

    void Tick() {
        PumpEvents(
            state_,
            [this](const char* name, EncodableValue argument) {
                events_.push_back({name, std::move(argument)});
            },
            [this](const std::string& peer) { alerts_.push_back(peer); });
    }

    // Ticks until an event with this name (and state, when given) is found
    // after the one the previous wait found, and returns it. One tick can
    // bring several events, so each wait first looks at those an earlier
    // wait's tick already brought in; successive waits find events in order.
    const Event* TickUntil(const std::string& name, const std::string& state = {}) {
        std::optional<size_t> found;
        WaitUntil([&] {
            for (size_t i = searchFrom_; i < events_.size(); ++i) {
                if (events_[i].name == name && (state.empty() || StateOf(events_[i]) == state)) {
                    found = i;
                    return true;
                }
            }
            Tick();
            return false;
        });
        if (!found) return nullptr;
        searchFrom_ = *found + 1;
        return &events_[*found];
    }

    void ClearEvents() {
        events_.clear();
        searchFrom_ = 0;
    }

    std::vector<Event> Named(const std::string& name) const {
        std::vector<Event> found;
        for (const Event& event : events_) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }

    void StartRegistered() {
        ASSERT_EQ(zov_sip_start(), 0);
        ASSERT_EQ(zov_sip_register(zov::test::kExt1001.user, zov::test::kExt1001.password), 0);
        state_.lastRegistrationState = kRegistrationUnreported;
        ASSERT_TRUE(TickUntil("registration", "online"));
    }

    SipPeer& AddPeer(const zov::test::TestExtension& extension) {
        peers_.push_back(std::make_unique<SipPeer>(extension.user, extension.password));
        SipPeer& peer = *peers_.back();
        EXPECT_TRUE(WaitUntil([&] { return peer.Registered(); }));
        return peer;
    }

    PumpState state_;
    std::vector<Event> events_;
    size_t searchFrom_ = 0;
    std::vector<std::string> alerts_;
    // The engine runs between the polls of every wait too, besides the ticks.
    const zov::test::PollStep engineIteration_{zov_sip_iterate};
    std::vector<std::unique_ptr<SipPeer>> peers_;
};

TEST_F(EventPumpTest, FirstTickReportsOfflineOnlyAndIdleTicksSendNothing) {
    Tick();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].name, "registration");
    EXPECT_EQ(events_[0].argument, EncodableValue(EncodableMap{{"state", "offline"}}));
    ASSERT_EQ(zov_sip_start(), 0);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(EventPumpTest, AForcedReportRepeatsAnUnchangedRegistration) {
    Tick();
    state_.lastRegistrationState =
        kRegistrationUnreported;  // what "register" does, whatever its outcome
    Tick();
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(StateOf(events_[1]), "offline");
}

TEST_F(EventPumpTest, OutgoingCallReportsEachCodeChangeAndOneRecord) {
    StartRegistered();
    SipPeer& callee = AddPeer(zov::test::kExt1002);
    callee.SetAutoAnswer(true);
    ClearEvents();
    ASSERT_EQ(zov_sip_call("1002"), 0);
    ASSERT_TRUE(TickUntil("callState", "connected"));
    ASSERT_EQ(zov_sip_hangup(), 0);
    ASSERT_TRUE(TickUntil("callRecord"));

    const auto states = Named("callState");
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(StateOf(states.front()), "progress");
    EXPECT_EQ(StateOf(states.back()), "idle");
    for (const Event& event : states) {
        const std::string state = StateOf(event);
        EXPECT_TRUE(state == "progress" || state == "connected" || state == "idle") << state;
        const auto* peer = event.argument.GetIf<EncodableMap>()->Find("peer");
        if (state != "idle") {
            EXPECT_EQ(*peer, EncodableValue("1002"));
        }
    }
    const auto records = Named("callRecord");
    ASSERT_EQ(records.size(), 1u);
    const auto& record = *records[0].argument.GetIf<EncodableMap>();
    ASSERT_EQ(record.size(), 5u);
    auto it = record.begin();
    EXPECT_EQ(it->first, "peer");
    EXPECT_EQ(it->second, EncodableValue("1002"));
    EXPECT_EQ((++it)->first, "incoming");
    EXPECT_EQ(it->second, EncodableValue(false));
    EXPECT_EQ((++it)->first, "answered");
    EXPECT_EQ(it->second, EncodableValue(true));
    EXPECT_EQ((++it)->first, "startedAt");
    EXPECT_EQ(it->second.kind(), EncodableValue::Kind::kInt64);
    EXPECT_EQ((++it)->first, "duration");
    EXPECT_EQ(it->second.kind(), EncodableValue::Kind::kInt32);
    EXPECT_TRUE(Named("callFailure").empty());
    EXPECT_TRUE(alerts_.empty());
}

// The in-call methods as the UI sends them, on a call the pump reports.
TEST_F(EventPumpTest, InCallMethodsActOnTheConnectedCall) {
    using uiengine::MethodReply;
    const auto call = [](const std::string& method, EncodableValue argument = {}) {
        std::optional<MethodReply> reply;
        uiengine::MethodResult result([&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(HandleInCallMethod({method, std::move(argument)}, result)) << method;
        return reply.value_or(MethodReply::NotImplemented());
    };
    const MethodReply sipError = MethodReply::Error("sip", "A operação SIP falhou.");
    StartRegistered();
    SipPeer& callee = AddPeer(zov::test::kExt1002);
    callee.SetAutoAnswer(true);
    ASSERT_EQ(zov_sip_call("1002"), 0);
    ASSERT_TRUE(TickUntil("callState", "connected"));
    ASSERT_TRUE(WaitUntil([&] { return callee.State() == LinphoneCallStateStreamsRunning; }));

    for (const char* notOneDigit : {"", "12", "x", "é"}) {
        EXPECT_EQ(call("sendDtmf", EncodableMap{{"digit", notOneDigit}}), sipError) << notOneDigit;
    }
    EXPECT_EQ(call("sendDtmf", EncodableMap{{"digit", "7"}}), MethodReply::Success());
    EXPECT_EQ(call("microphoneMuted"), MethodReply::Success(EncodableValue(false)));
    EXPECT_EQ(call("mute"), MethodReply::Success());
    EXPECT_EQ(call("microphoneMuted"), MethodReply::Success(EncodableValue(true)));
    EXPECT_EQ(call("unmute"), MethodReply::Success());
    EXPECT_EQ(call("microphoneMuted"), MethodReply::Success(EncodableValue(false)));
    EXPECT_TRUE(WaitUntil([&] {
        Tick();
        return callee.ReceivedDigits() == "7";
    })) << callee.ReceivedDigits();
}

// Digits still waiting when the other side hangs up are reported after the
// call's end, so the UI takes them off the ended call's panel.
TEST_F(EventPumpTest, DigitsLostWithTheCallFollowItsEnd) {
    StartRegistered();
    SipPeer& callee = AddPeer(zov::test::kExt1002);
    callee.SetAutoAnswer(true);
    ASSERT_EQ(zov_sip_call("1002"), 0);
    ASSERT_TRUE(TickUntil("callState", "connected"));
    ASSERT_TRUE(WaitUntil([&] { return callee.State() == LinphoneCallStateStreamsRunning; }));
    // A slow sequence keeps the digits after the first one waiting.
    linphone_config_set_int(linphone_core_get_config(g_engine.core), "net", "dtmf_delay_ms", 5000);
    for (char digit : std::string("10#")) ASSERT_EQ(zov_sip_send_dtmf(digit), 0) << digit;
    ASSERT_EQ(callee.Hangup(), 0);

    ASSERT_TRUE(TickUntil("callState", "idle"));
    const Event* failed = TickUntil("dtmfFailed");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->argument, EncodableValue(EncodableMap{{"digits", "0#"}}));
    ASSERT_TRUE(TickUntil("callRecord"));
    EXPECT_EQ(Named("dtmfFailed").size(), 1u);
}

TEST_F(EventPumpTest, IncomingCallAlertsOnceWithTheCallersNumber) {
    StartRegistered();
    SipPeer& caller = AddPeer(zov::test::kExt1002);
    ASSERT_TRUE(caller.Dial("1001"));
    ASSERT_TRUE(TickUntil("callState", "incoming"));
    for (int i = 0; i < 10; ++i) Tick();
    const auto states = Named("callState");
    ASSERT_EQ(states.size(), 1u) << "nothing more while the call keeps ringing";
    EXPECT_EQ(states[0].argument,
              EncodableValue(EncodableMap{{"state", "incoming"}, {"peer", "1002"}}));
    EXPECT_EQ(alerts_, (std::vector<std::string>{"1002"}));
    ASSERT_EQ(caller.Hangup(), 0);
    ASSERT_TRUE(TickUntil("callRecord"));
    const EncodableMap record = *Named("callRecord")[0].argument.GetIf<EncodableMap>();
    EXPECT_EQ(*record.Find("incoming"), EncodableValue(true));
    EXPECT_EQ(*record.Find("answered"), EncodableValue(false));
}

// A caller from the telephone network may send any text as its user part;
// the UI gets it exactly as sent (and must show it as plain text), while the
// balloon's own text is built only from dial characters.
TEST_F(EventPumpTest, ACallersUserPartReachesTheUiLiterally) {
    StartRegistered();
    const std::string work = zov::test::detail::MakeTempDir("zov-sipp-markup");
    std::string error;
    const pid_t caller = zov::test::detail::SpawnChild(
        {"/usr/bin/sipp",
         std::string(zov::test::kProviderHost) + ":" + std::to_string(zov::test::kProviderPort),
         "-sf",
         std::string(ZOV_FIXTURES_DIR) + "/sipp/uac_markup_caller.xml",
         "-s",
         zov::test::kExt1001.user,
         "-i",
         "127.0.0.1",
         "-p",
         "5070",
         "-bind_local",
         "-mi",
         "127.0.0.1",
         "-mp",
         "15070",
         "-ci",
         "127.0.0.1",
         "-cp",
         "25070",
         "-m",
         "1",
         "-nostdin",
         "-timeout",
         "30",
         "-timeout_error"},
        "/dev/null", work + "/sipp.err", &error);
    ASSERT_GT(caller, 0) << error;

    const std::string markup = "<font size=7>1002</font>";
    const Event* incoming = TickUntil("callState", "incoming");
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->argument,
              EncodableValue(EncodableMap{{"state", "incoming"}, {"peer", markup}}));
    EXPECT_EQ(alerts_, (std::vector<std::string>{markup}));
    ASSERT_EQ(zov_sip_hangup(), 0);
    ASSERT_TRUE(TickUntil("callRecord"));
    const EncodableMap record = *Named("callRecord")[0].argument.GetIf<EncodableMap>();
    EXPECT_EQ(*record.Find("peer"), EncodableValue(markup));

    std::string how;
    EXPECT_TRUE(WaitUntil([&] { return zov::test::detail::ChildExited(caller, &how); })) << how;
    EXPECT_EQ(how, "exited with status 0")
        << zov::test::detail::TailOfFile(work + "/sipp.err", 2000);
    zov::test::detail::RemoveTree(work);
}

TEST_F(EventPumpTest, BusyCalleeGivesOneFailureAfterTheStateInTheSameTick) {
    StartRegistered();
    SipPeer& callee = AddPeer(zov::test::kExt1002);
    callee.SetAutoBusy(true);
    ClearEvents();
    ASSERT_EQ(zov_sip_call("1002"), 0);
    ASSERT_TRUE(TickUntil("callFailure"));
    // Events of one tick keep their order: the record, which liblinphone may
    // hand over in the same iterate as the 486, comes after the failure.
    ASSERT_TRUE(TickUntil("callRecord")) << "no record after the failure";
    const auto failures = Named("callFailure");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].argument, EncodableValue(int32_t{486}));
    EXPECT_EQ(Named("callRecord").size(), 1u);
}

TEST_F(EventPumpTest, TransferPhasesAreReportedEvenWhenTheCallStateStays) {
    StartRegistered();
    SipPeer& transferee = AddPeer(zov::test::kExt1002);
    SipPeer& consulted = AddPeer(zov::test::kExt1003);
    transferee.SetAutoAnswer(true);
    consulted.SetAutoAnswer(true);
    ASSERT_EQ(zov_sip_call("1002"), 0);
    ASSERT_TRUE(WaitUntil([] { return zov_sip_call_state() == ZOV_SIP_CALL_STREAMS_RUNNING; }));
    Tick();
    ClearEvents();
    ASSERT_EQ(zov_sip_consult("1003"), 0);
    Tick();
    ASSERT_FALSE(events_.empty()) << "phase 1 alone is a change";
    EXPECT_EQ(StateOf(events_[0]), "consulting");
    const Event* ready = TickUntil("callState", "consultReady");
    ASSERT_TRUE(ready);
    EXPECT_EQ(*ready->argument.GetIf<EncodableMap>()->Find("peer"), EncodableValue("1003"));
    ASSERT_EQ(zov_sip_complete_transfer(), 0);
    ASSERT_TRUE(TickUntil("callState", "transferring"));
    ASSERT_TRUE(TickUntil("callState", "idle"));
    ASSERT_TRUE(WaitUntil([&] {
        Tick();
        return Named("callRecord").size() == 2;
    }));
}

}  // namespace
}  // namespace host
