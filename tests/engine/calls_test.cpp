#include <linphone/core.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "provider_fixture.h"
#include "sipp_peer.h"

namespace zov::test {
namespace {

using CallsTest = ProviderTest;

// Records every distinct call-state code the engine reports, in order.
struct StateTrail {
    std::vector<int> codes;
    void Sample() {
        const int code = zov_sip_call_state();
        if (codes.empty() || codes.back() != code) codes.push_back(code);
    }
    bool Contains(int code) const {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
};

TEST_F(CallsTest, OutgoingAnsweredCallReportsItsStatesAndOneRecord) {
    StartRegistered();
    SipPeer& callee = AddPeer(kExt1002);
    callee.SetAutoAnswer(true);
    const int64_t before = std::time(nullptr);
    StateTrail trail;
    ASSERT_EQ(zov_sip_call("1002"), 0);
    ASSERT_TRUE(WaitUntil([&] {
        trail.Sample();
        return zov_sip_call_state() == LinphoneCallStateStreamsRunning;
    }));
    EXPECT_STREQ(zov_sip_call_peer(), "1002");
    // Set-up states come first (which of them an iteration catches varies),
    // then the call is answered.
    ASSERT_GE(trail.codes.size(), 2u);
    EXPECT_GE(trail.codes.front(), LinphoneCallStateOutgoingInit);
    EXPECT_LE(trail.codes.front(), LinphoneCallStateOutgoingEarlyMedia);
    EXPECT_TRUE(trail.Contains(LinphoneCallStateConnected) ||
                trail.Contains(LinphoneCallStateStreamsRunning));

    // Keep the call up past one whole second so the duration counts it.
    const auto connected = std::chrono::steady_clock::now();
    WaitUntil([&] {
        return std::chrono::steady_clock::now() - connected > std::chrono::milliseconds(1200);
    });
    EXPECT_EQ(zov_sip_set_registration_enabled(false), -1) << "no switching during a call";
    ASSERT_EQ(zov_sip_hangup(), 0);
    const auto records = WaitForNoCallAndTakeRecords(1);
    const int64_t after = std::time(nullptr);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].peer, "1002");
    EXPECT_FALSE(records[0].incoming);
    EXPECT_TRUE(records[0].answered);
    EXPECT_GE(records[0].startedAt, before);
    EXPECT_LE(records[0].startedAt, after);
    EXPECT_GE(records[0].duration, 1);
    EXPECT_LE(records[0].duration, after - before);
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE)
        << "a normal hang-up is no failure";
    EXPECT_EQ(bctbx_list_size(linphone_core_get_call_logs(g_engine.core)), 0u)
        << "the record is handed out, not kept by liblinphone as well";
}

TEST_F(CallsTest, IncomingCallNotAnsweredIsRecordedAsMissed) {
    StartRegistered();
    SipPeer& caller = AddPeer(kExt1002);
    ASSERT_TRUE(caller.Dial("1001"));
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateIncomingReceived}));
    EXPECT_STREQ(zov_sip_call_peer(), "1002");
    EXPECT_EQ(zov_sip_hold(true), -1) << "a ringing call cannot be held";
    EXPECT_EQ(zov_sip_call("1003"), -1) << "one call at a time";
    EXPECT_EQ(zov_sip_consult("1003"), -1) << "a ringing call cannot be transferred";
    // Rings for over a second: a missed call has no time talked however long
    // it rang.
    const auto rang = std::chrono::steady_clock::now();
    WaitUntil(
        [&] { return std::chrono::steady_clock::now() - rang > std::chrono::milliseconds(1500); });
    ASSERT_EQ(caller.Hangup(), 0);
    const auto records = WaitForNoCallAndTakeRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].peer, "1002");
    EXPECT_TRUE(records[0].incoming);
    EXPECT_FALSE(records[0].answered);
    EXPECT_EQ(records[0].duration, 0);
}

TEST_F(CallsTest, IncomingCallAnsweredHeldAndResumed) {
    StartRegistered();
    SipPeer& caller = AddPeer(kExt1002);
    ASSERT_TRUE(caller.Dial("1001"));
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateIncomingReceived}));
    ASSERT_EQ(zov_sip_answer(), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));

    EXPECT_EQ(zov_sip_hold(false), -1) << "only a held call resumes";
    ASSERT_EQ(zov_sip_hold(true), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStatePaused}));
    EXPECT_TRUE(WaitUntil([&] { return caller.State() == LinphoneCallStatePausedByRemote; }));
    EXPECT_EQ(zov_sip_hold(true), -1) << "already held";
    EXPECT_EQ(zov_sip_call("1003"), -1) << "one call at a time, held or not";
    ASSERT_EQ(zov_sip_hold(false), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
    EXPECT_TRUE(WaitUntil([&] { return caller.State() == LinphoneCallStateStreamsRunning; }));

    ASSERT_EQ(zov_sip_hangup(), 0);
    const auto records = WaitForNoCallAndTakeRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].incoming);
    EXPECT_TRUE(records[0].answered);
}

TEST_F(CallsTest, RemoteHoldCannotBeResumedFromHere) {
    StartRegistered();
    SipPeer& callee = AddPeer(kExt1002);
    ConnectTo(callee);
    ASSERT_EQ(callee.Hold(), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStatePausedByRemote}));
    ASSERT_TRUE(WaitUntil([&] { return callee.State() == LinphoneCallStatePaused; }));
    EXPECT_EQ(zov_sip_hold(false), -1);
    EXPECT_EQ(zov_sip_hold(true), -1);
    ASSERT_EQ(callee.Resume(), 0);
    EXPECT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
}

TEST_F(CallsTest, BusyAnswerIsHandedOutOnceAndSurvivesARestart) {
    auto sipp = SippPeer::Start("uas_busy.xml");
    ASSERT_TRUE(sipp && sipp->Running()) << (sipp ? sipp->Error() : "sipp did not start");
    StartRegistered();
    ASSERT_EQ(zov_sip_call(kBusyPrefixDestination), 0);
    ASSERT_TRUE(WaitUntil([] { return g_engine.pending_call_error != -1; }));
    EXPECT_EQ(g_engine.pending_call_error, 486);
    WaitForNoCallAndTakeRecords(1);

    zov_sip_stop();
    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_EQ(zov_sip_take_call_error(), 486);
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
}

TEST_F(CallsTest, BusyPeerFailsTheCallWith486) {
    StartRegistered();
    SipPeer& callee = AddPeer(kExt1002);
    callee.SetAutoBusy(true);
    ASSERT_EQ(zov_sip_call("1002"), 0);
    ASSERT_TRUE(WaitUntil([&] { return g_engine.pending_call_error != -1; }));
    EXPECT_EQ(zov_sip_take_call_error(), 486);
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
    const auto records = WaitForNoCallAndTakeRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].answered);
    EXPECT_FALSE(records[0].incoming);
}

TEST_F(CallsTest, UnknownDestinationFailsAfterBeingPlaced) {
    StartRegistered();
    for (const char* destination : {"12*3#", "+123"}) {
        ASSERT_EQ(zov_sip_call(destination), 0) << destination;
        ASSERT_TRUE(WaitUntil([] { return g_engine.pending_call_error != -1; }));
        EXPECT_EQ(zov_sip_take_call_error(), 404) << destination;
        WaitForNoCallAndTakeRecords(1);
    }
}

TEST_F(CallsTest, RefusedCalls) {
    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_EQ(zov_sip_call("1002"), -1) << "no account";
    ASSERT_EQ(zov_sip_register(kExt1001.user, "wrong"), 0);
    ASSERT_TRUE(
        WaitUntil([] { return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_FAILED; }));
    EXPECT_EQ(zov_sip_call("1002"), -1) << "registration failed";
    StartRegistered();
    for (const char* destination :
         {static_cast<const char*>(nullptr), "", "10 02", "10a2", "1002 "}) {
        EXPECT_EQ(zov_sip_call(destination), -1) << (destination ? destination : "(null)");
    }
    ASSERT_EQ(zov_sip_set_registration_enabled(false), 0);
    EXPECT_EQ(zov_sip_call("1002"), -1) << "registration switched off";
    EXPECT_EQ(zov_sip_hangup(), -1);
    EXPECT_EQ(zov_sip_answer(), -1);
    EXPECT_EQ(zov_sip_hold(true), -1);
    EXPECT_EQ(zov_sip_call_state(), ZOV_SIP_CALL_NONE);
    EXPECT_STREQ(zov_sip_call_peer(), "");
}

TEST_F(CallsTest, SecondIncomingCallIsTurnedAwayBusy) {
    StartRegistered();
    SipPeer& first = AddPeer(kExt1002);
    SipPeer& second = AddPeer(kExt1003);
    ConnectTo(first);
    ASSERT_TRUE(second.Dial("1001"));
    ASSERT_TRUE(WaitUntil(
        [&] { return second.State() == LinphoneCallStateReleased || second.State() == -1; }));
    ASSERT_FALSE(second.History().empty());
    EXPECT_TRUE(std::find(second.History().begin(), second.History().end(),
                          LinphoneCallStateError) != second.History().end());
    EXPECT_TRUE(Talking(zov_sip_call_state()));
    EXPECT_STREQ(zov_sip_call_peer(), "1002");
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE)
        << "turning a caller away is not our call's failure";
}

// Do not disturb: the extension stays registered, a caller hears busy (so
// the provider's forward-on-busy applies) without the call ever ringing
// here, and the call is kept as a missed one. Turned off, calls ring again.
TEST_F(CallsTest, DoNotDisturbTurnsCallersAwayBusyWithoutRinging) {
    EXPECT_EQ(zov_sip_set_do_not_disturb(true), -1) << "no engine to hold it";
    StartRegistered();
    SipPeer& caller = AddPeer(kExt1002);
    ASSERT_EQ(zov_sip_set_do_not_disturb(true), 0);
    EXPECT_TRUE(zov_sip_do_not_disturb());

    ASSERT_TRUE(caller.Dial("1001"));
    StateTrail trail;
    ASSERT_TRUE(WaitUntil([&] {
        trail.Sample();
        return caller.LastFailureCode() != -1 && caller.State() == -1;
    }));
    EXPECT_EQ(caller.LastFailureCode(), 486);
    EXPECT_FALSE(trail.Contains(ZOV_SIP_CALL_INCOMING_RECEIVED)) << "it must not ring here";
    const auto records = WaitForNoCallAndTakeRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].peer, "1002");
    EXPECT_TRUE(records[0].incoming);
    EXPECT_FALSE(records[0].answered);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_OK);
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE)
        << "turning a caller away is not our call's failure";

    SipPeer& callee = AddPeer(kExt1003);
    ConnectTo(callee);
    EXPECT_STREQ(zov_sip_call_peer(), "1003") << "calls out still go";
    ASSERT_EQ(zov_sip_hangup(), 0);
    WaitForNoCallAndTakeRecords(1);

    ASSERT_EQ(zov_sip_set_do_not_disturb(false), 0);
    EXPECT_FALSE(zov_sip_do_not_disturb());
    ASSERT_TRUE(caller.Dial("1001"));
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateIncomingReceived}));
    ASSERT_EQ(caller.Hangup(), 0);
    WaitForNoCallAndTakeRecords(1);

    ASSERT_EQ(zov_sip_set_do_not_disturb(true), 0);
    zov_sip_stop();
    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_FALSE(zov_sip_do_not_disturb()) << "a new engine starts with calls ringing";
}

// Someone we talk to transfers us: liblinphone follows the REFER and calls
// the target itself. This must never crash the process, and we end up
// talking to the target.
TEST_F(CallsTest, BeingTransferredByTheOtherPartyMovesOurCall) {
    StartRegistered();
    SipPeer& transferor = AddPeer(kExt1002);
    SipPeer& target = AddPeer(kExt1003);
    ConnectTo(transferor);
    LinphoneCall* with_us = transferor.Call();
    linphone_call_ref(with_us);
    ASSERT_EQ(transferor.Hold(), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStatePausedByRemote}));
    target.SetAutoAnswer(true);
    ASSERT_TRUE(transferor.Dial("1003"));
    LinphoneCall* consultation = transferor.Call();
    ASSERT_TRUE(WaitUntil([&] { return transferor.State() == LinphoneCallStateStreamsRunning; }));
    ASSERT_EQ(linphone_call_transfer_to_another(with_us, consultation), 0);
    linphone_call_unref(with_us);

    EXPECT_TRUE(WaitUntil([] {
        return Talking(zov_sip_call_state()) && std::string(zov_sip_call_peer()) == "1003";
    })) << "state "
        << zov_sip_call_state() << " peer " << zov_sip_call_peer();
    EXPECT_TRUE(WaitUntil([&] { return transferor.LiveCalls() == 0; }));
    ASSERT_EQ(zov_sip_hangup(), 0);
    EXPECT_TRUE(WaitForCallState({-1}));
}

TEST_F(CallsTest, BlindReferFromTheOtherPartyIsSafe) {
    StartRegistered();
    SipPeer& transferor = AddPeer(kExt1002);
    SipPeer& target = AddPeer(kExt1003);
    target.SetAutoAnswer(true);
    ConnectTo(transferor);
    ASSERT_EQ(linphone_call_transfer(transferor.Call(), "sip:1003@127.0.0.1"), 0);
    EXPECT_TRUE(WaitUntil([] {
        return Talking(zov_sip_call_state()) && std::string(zov_sip_call_peer()) == "1003";
    })) << "state "
        << zov_sip_call_state() << " peer " << zov_sip_call_peer();
}

// We are the consulted party of someone else's attended transfer: the
// transferee's INVITE replaces our call with the transferor.
TEST_F(CallsTest, InviteWithReplacesTakesOverOurCall) {
    StartRegistered();
    SipPeer& transferor = AddPeer(kExt1002);
    SipPeer& transferee = AddPeer(kExt1003);
    transferee.SetAutoAnswer(true);
    ASSERT_TRUE(transferor.Dial("1003"));
    ASSERT_TRUE(WaitUntil([&] { return transferor.State() == LinphoneCallStateStreamsRunning; }));
    LinphoneCall* held = linphone_call_ref(transferor.Call());
    ASSERT_EQ(transferor.Hold(), 0);
    ASSERT_TRUE(WaitUntil([&] { return transferor.State() == LinphoneCallStatePaused; }));
    transferee.SetAutoAnswer(false);

    ASSERT_TRUE(transferor.Dial("1001"));
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateIncomingReceived}));
    ASSERT_EQ(zov_sip_answer(), 0);
    ASSERT_TRUE(WaitUntil([&] { return transferor.State() == LinphoneCallStateStreamsRunning; }));
    ASSERT_EQ(linphone_call_transfer_to_another(held, transferor.Call()), 0);
    linphone_call_unref(held);

    EXPECT_TRUE(WaitUntil([] {
        return Talking(zov_sip_call_state()) && std::string(zov_sip_call_peer()) == "1003";
    })) << "state "
        << zov_sip_call_state() << " peer " << zov_sip_call_peer();
    EXPECT_TRUE(WaitUntil([&] { return transferor.LiveCalls() == 0; }));
}

TEST_F(CallsTest, StoppingWithACallUpEndsItCleanly) {
    StartRegistered();
    SipPeer& callee = AddPeer(kExt1002);
    ConnectTo(callee);
    zov_sip_stop();
    EXPECT_EQ(g_engine.core, nullptr);
    EXPECT_EQ(zov_sip_call_state(), ZOV_SIP_CALL_NONE);
    EXPECT_TRUE(WaitUntil([&] { return callee.LiveCalls() == 0; })) << "the peer was told";
    ASSERT_EQ(zov_sip_start(), 0);
}

}  // namespace
}  // namespace zov::test
