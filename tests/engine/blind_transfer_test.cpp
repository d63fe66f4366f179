// The blind transfer against the provider: liblinphone peers and baresip as
// the transferee, liblinphone peers as the destination, and a SIPp
// transferee that never answers the REFER.
#include <linphone/core.h>

#include <memory>
#include <string>

#include "advanced_clock.h"
#include "baresip_peer.h"
#include "provider_fixture.h"
#include "sipp_peer.h"

namespace zov::test {
namespace {

// Begins each test with our call to 1002 up and 1003 registered but idle, so a test has only to
// set how the destination reacts and then transfer. ConnectTo comes last because the call needs
// both sides registered. The pointers refer to peers the fixture's base hands out and own nothing.
class BlindTransferTest : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        StartRegistered();
        transferee_ = &AddPeer(kExt1002);
        destination_ = &AddPeer(kExt1003);
        ConnectTo(*transferee_);
    }

    // True once the transferee talks to the destination on its only call.
    bool TransfereeTalksToTheDestination() const {
        // Both ends are asked, since one end alone could still be in an earlier call. A single
        // live call on the transferee also means that its call with us is gone.
        return Talking(transferee_->State()) && transferee_->RemoteUser() == "1003" &&
               transferee_->LiveCalls() == 1 && Talking(destination_->State()) &&
               destination_->RemoteUser() == "1002";
    }

    SipPeer* transferee_ = nullptr;
    SipPeer* destination_ = nullptr;
};

class BlindTransferFromEachStateTest : public BlindTransferTest,
                                       public ::testing::WithParamInterface<bool> {};

TEST_P(BlindTransferFromEachStateTest, TheTransfereeTakesOverAndOurCallEndsRecorded) {
    // The parameter is true for the run that holds the call first. The pause must be complete
    // before the transfer, or the run would test a call still changing state.
    if (GetParam()) {
        ASSERT_EQ(zov_sip_hold(true), 0);
        ASSERT_TRUE(WaitForCallState({LinphoneCallStatePaused}));
    }
    // Set before the transfer, so the destination is ready whenever the transferee's call arrives.
    destination_->SetAutoAnswer(true);
    ASSERT_EQ(zov_sip_transfer("1003"), 0);
    // These checks run before the engine is polled again, while the transfer is still under way.
    // The refused requests must also leave the call's peer as it was.
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_BLIND);
    EXPECT_EQ(zov_sip_transfer("1004"), -1) << "one transfer at a time";
    EXPECT_EQ(zov_sip_consult("1004"), -1);
    EXPECT_EQ(zov_sip_hangup(), -1) << "the transfer owns the call until it is over";
    EXPECT_STREQ(zov_sip_call_peer(), "1002");

    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE)) << "phase " << zov_sip_transfer_phase();
    const auto records = WaitForNoCallAndTakeRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].peer, "1002");
    EXPECT_TRUE(records[0].answered);
    EXPECT_TRUE(WaitUntil([&] { return TransfereeTalksToTheDestination(); }))
        << "transferee " << transferee_->State() << " with " << transferee_->RemoteUser();
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
    EXPECT_EQ(linphone_core_get_max_calls(g_engine.core), 2) << "one call again, plus a REFER's";
}

INSTANTIATE_TEST_SUITE_P(TalkingOrHeld, BlindTransferFromEachStateTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Held" : "Talking"; });

// One way for the transferee's new call to fail. The name becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores.
struct FailedDestination {
    const char* name;
    const char* destination;
    bool busy;
};

class BlindTransferFailureTest : public BlindTransferTest,
                                 public ::testing::WithParamInterface<FailedDestination> {};

TEST_P(BlindTransferFailureTest, OurCallStaysAndTheFailureIsReported) {
    // In the "Unknown" case 1003 is left as it is, because the transfer goes to 1099 and never
    // concerns it.
    destination_->SetAutoBusy(GetParam().busy);
    ASSERT_EQ(zov_sip_transfer(GetParam().destination), 0);
    // Waits on the engine's pending error itself, where -1 means none, and leaves taking it to the
    // check that follows.
    ASSERT_TRUE(WaitUntil([] { return g_engine.pending_call_error != -1; }));
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_TRANSFER_REFUSED);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_IDLE);
    // Gives a late hangup time to arrive. Without this wait, a call that ended just after the
    // failure was reported would still pass as kept.
    KeepPollingFor(std::chrono::milliseconds(300));
    EXPECT_NE(zov_sip_call_state(), ZOV_SIP_CALL_NONE) << "our call is kept";
    EXPECT_STREQ(zov_sip_call_peer(), "1002");
    EXPECT_EQ(transferee_->LiveCalls(), 1) << "the transferee still has its call with us";
    EXPECT_TRUE(take_finished_calls().empty()) << "nothing of ours ended";
    // Hanging up is refused while a transfer owns the call, so success here shows that the failure
    // has given it back.
    EXPECT_EQ(zov_sip_hangup(), 0) << "the call is ours again";
    EXPECT_EQ(WaitForNoCallAndTakeRecords(1).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Destinations, BlindTransferFailureTest,
                         ::testing::Values(FailedDestination{"Busy", "1003", true},
                                           FailedDestination{"Unknown", "1099", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The destination's behaviour and the outcome it should lead to: "succeeds" picks which half of
// the test's checks applies.
struct BaresipCase {
    const char* name;
    const char* destination;
    bool busy;
    bool succeeds;
};

class BaresipTransfereeTest : public ProviderTest,
                              public ::testing::WithParamInterface<BaresipCase> {};

TEST_P(BaresipTransfereeTest, FollowsTheReferAndReportsTheOutcome) {
    const auto baresip = BaresipPeer::Start(kExt1004);
    ASSERT_TRUE(baresip->Running()) << baresip->Error();
    StartRegistered();
    SipPeer& destination = AddPeer(kExt1003);
    // The call is dialled by hand because baresip is not a SipPeer, which is what ConnectTo takes.
    ASSERT_EQ(zov_sip_call("1004"), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning})) << baresip->Log();

    // The two settings are opposites, so 1003 either answers or is busy. In the "Unknown" case it
    // would answer, but 1099 is dialled instead.
    destination.SetAutoAnswer(!GetParam().busy);
    destination.SetAutoBusy(GetParam().busy);
    ASSERT_EQ(zov_sip_transfer(GetParam().destination), 0);
    if (GetParam().succeeds) {
        ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE)) << "phase " << zov_sip_transfer_phase();
        EXPECT_EQ(WaitForNoCallAndTakeRecords(1).size(), 1u);
        // The outcome is read from the destination, a liblinphone peer that can tell who it is
        // talking to: 1004 means that baresip itself placed the new call.
        EXPECT_TRUE(WaitUntil([&] {
            return Talking(destination.State()) && destination.RemoteUser() == "1004";
        })) << "destination "
            << destination.State();
        EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
    } else {
        ASSERT_TRUE(WaitUntil([] { return g_engine.pending_call_error != -1; }))
            << baresip->Error();
        EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_TRANSFER_REFUSED);
        EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_IDLE);
        KeepPollingFor(std::chrono::milliseconds(300));
        EXPECT_NE(zov_sip_call_state(), ZOV_SIP_CALL_NONE) << "our call is kept";
        EXPECT_STREQ(zov_sip_call_peer(), "1004");
    }
    // A baresip that died along the way could also have ended the call or failed the transfer, so
    // it must still be running in both outcomes.
    EXPECT_TRUE(baresip->Running()) << baresip->Error();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BaresipTransfereeTest,
                         ::testing::Values(BaresipCase{"Answered", "1003", false, true},
                                           BaresipCase{"Busy", "1003", true, false},
                                           BaresipCase{"Unknown", "1099", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlindTransferTest, RefusalsLeaveTheCallAlone) {
    // An empty number, one with a space and a null pointer are refused before anything starts, so
    // the phase stays idle and the call keeps talking.
    EXPECT_EQ(zov_sip_transfer(""), -1);
    EXPECT_EQ(zov_sip_transfer("10 03"), -1);
    EXPECT_EQ(zov_sip_transfer(nullptr), -1);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_IDLE);
    EXPECT_TRUE(Talking(zov_sip_call_state()));

    ASSERT_EQ(zov_sip_consult("1003"), 0);
    EXPECT_EQ(zov_sip_transfer("1003"), -1) << "not during an attended transfer";
    ASSERT_EQ(zov_sip_cancel_transfer(), 0);
    // Cancelling takes effect over later polls. The test waits for the idle phase and then for the
    // running streams, so that the hangup below acts on an ordinary call.
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));

    ASSERT_EQ(zov_sip_hangup(), 0);
    ASSERT_TRUE(WaitForCallState({ZOV_SIP_CALL_NONE}));
    EXPECT_EQ(zov_sip_transfer("1003"), -1) << "no call to transfer";
    EXPECT_EQ(destination_->IncomingCalls(), 0) << "no refused transfer reached anyone";
}

TEST_F(ProviderTest, ATransfereeThatNeverAnswersTheReferKeepsTheCall) {
    auto sipp = SippPeer::Start("uas_ignore_refer.xml");
    ASSERT_TRUE(sipp && sipp->Running()) << (sipp ? sipp->Error() : "sipp did not start");
    // The offset is a global that outlives a test, so it is zeroed first. The clock goes in before
    // the engine starts, so that times noted before and after the jump are on the same scale.
    g_clock_offset = 0;
    set_engine_clock_for_testing(&AdvancedClock);
    StartRegistered();
    ASSERT_EQ(zov_sip_call("9100"), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));

    ASSERT_EQ(zov_sip_transfer("1003"), 0);
    // Real time passes here with no answer to the REFER, and the transfer must not be given up
    // this early.
    KeepPollingFor(std::chrono::milliseconds(500));
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_BLIND) << "still waiting";
    // The offset is in nanoseconds, so this adds 10 s. With the half second already polled, about
    // 10.5 s have passed since the transfer on the engine's clock, beyond its 10 s time-out, and a
    // single iteration must notice it.
    g_clock_offset += 10'000'000'000;
    zov_sip_iterate();
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_TRANSFER_UNANSWERED);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_IDLE);
    EXPECT_TRUE(Talking(zov_sip_call_state())) << "the call goes on";
    EXPECT_STREQ(zov_sip_call_peer(), "9100");
    // The hangup is accepted and leaves one record, so the abandoned transfer no longer holds the
    // call.
    EXPECT_EQ(zov_sip_hangup(), 0);
    EXPECT_EQ(WaitForNoCallAndTakeRecords(1).size(), 1u);
}

}  // namespace
}  // namespace zov::test
