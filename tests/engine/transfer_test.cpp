#include <linphone/core.h>

#include <chrono>
#include <string>
#include <thread>

#include "advanced_clock.h"
#include "provider_fixture.h"

namespace zov::test {
namespace {

class TransferTest : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        g_clock_offset = 0;
        StartRegistered();
        transferee_ = &AddPeer(kExt1002);
        consulted_ = &AddPeer(kExt1003);
        ConnectTo(*transferee_);
    }

    // Consults 1003, which answers; ends in phase 3.
    void ConsultAnswered() {
        consulted_->SetAutoAnswer(true);
        ASSERT_EQ(zov_sip_consult("1003"), 0);
        EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_PAUSING);
        ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_CONSULT_READY))
            << "phase " << zov_sip_transfer_phase();
        EXPECT_STREQ(zov_sip_call_peer(), "1003");
        EXPECT_TRUE(
            WaitUntil([&] { return consulted_->State() == LinphoneCallStateStreamsRunning; }));
    }

    static int CoreCallLimit() { return linphone_core_get_max_calls(g_engine.core); }

    SipPeer* transferee_ = nullptr;
    SipPeer* consulted_ = nullptr;
};

TEST_F(TransferTest, CompletedTransferConnectsTheTwoPartiesAndEndsOurCalls) {
    ConsultAnswered();
    EXPECT_EQ(zov_sip_hangup(), -1) << "hang-up is refused during a transfer";
    EXPECT_EQ(zov_sip_hold(false), -1);
    EXPECT_EQ(zov_sip_call("1004"), -1);
    EXPECT_EQ(zov_sip_set_registration_enabled(false), -1);
    EXPECT_EQ(zov_sip_consult("1004"), -1) << "one transfer at a time";
    EXPECT_EQ(transferee_->State(), LinphoneCallStatePausedByRemote);

    ASSERT_EQ(zov_sip_complete_transfer(), 0);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_TRANSFERRING);
    EXPECT_EQ(zov_sip_cancel_transfer(), -1) << "a transfer in flight cannot be given up";
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    const auto records = WaitForNoCallAndTakeRecords(2);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_TRUE(WaitUntil([&] {
        return Talking(transferee_->State()) && transferee_->RemoteUser() == "1003" &&
               Talking(consulted_->State()) && consulted_->RemoteUser() == "1002";
    })) << "transferee "
        << transferee_->State() << " " << transferee_->RemoteUser();
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
    EXPECT_EQ(CoreCallLimit(), 2) << "back to one call of ours, plus room for a REFER";
}

TEST_F(TransferTest, TheTransfereesReportComingAfterTheConsultedPartyLeftStillCompletes) {
    ConsultAnswered();
    ASSERT_EQ(zov_sip_complete_transfer(), 0);
    // Each round of a wait runs the engine, then the transferee, then the
    // consulted party: the round in which 1003 takes the transferee's call,
    // and so ends its call with us, is over before the transferee sees the
    // answer it reports on.
    ASSERT_TRUE(WaitUntil([&] {
        return consulted_->FindCall("1002", LinphoneCallStateConnected) != nullptr ||
               consulted_->FindCall("1002", LinphoneCallStateStreamsRunning) != nullptr;
    }));
    // The engine alone takes the hang-up and goes on, as over a slow network.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < end) {
        zov_sip_iterate();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(g_engine.transfer_succeeded) << "the report came too early to test the race";
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_TRANSFERRING) << "waiting for the report";
    ASSERT_NE(g_engine.transfer_origin, nullptr);
    EXPECT_EQ(linphone_call_get_state(g_engine.transfer_origin), LinphoneCallStatePaused)
        << "a resume now would cross the report";

    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    EXPECT_EQ(WaitForNoCallAndTakeRecords(2).size(), 2u) << "the held call ended too";
    EXPECT_TRUE(WaitUntil([&] {
        return Talking(transferee_->State()) && transferee_->RemoteUser() == "1003" &&
               transferee_->LiveCalls() == 1;
    }));
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
}

TEST_F(TransferTest, BusyConsultedPartyResumesTheHeldCall) {
    consulted_->SetAutoBusy(true);
    ASSERT_EQ(zov_sip_consult("1003"), 0);
    ASSERT_TRUE(WaitUntil([] { return g_engine.pending_call_error != -1; }));
    EXPECT_EQ(zov_sip_take_call_error(), 486);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    EXPECT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
    EXPECT_STREQ(zov_sip_call_peer(), "1002");
    EXPECT_TRUE(WaitUntil([&] { return transferee_->State() == LinphoneCallStateStreamsRunning; }));
}

TEST_F(TransferTest, CancelBeforeTheConsultationIsPlacedResumesTheCall) {
    ASSERT_EQ(zov_sip_consult("1003"), 0);
    ASSERT_EQ(zov_sip_cancel_transfer(), 0);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_FINISHING);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    EXPECT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
    EXPECT_EQ(consulted_->IncomingCalls(), 0);
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
}

TEST_F(TransferTest, CancelOnceConsultedEndsTheConsultationAndResumes) {
    ConsultAnswered();
    ASSERT_EQ(zov_sip_cancel_transfer(), 0);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    EXPECT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
    EXPECT_STREQ(zov_sip_call_peer(), "1002");
    EXPECT_TRUE(WaitUntil([&] { return consulted_->LiveCalls() == 0; }));
    std::vector<FinishedCall> records;
    EXPECT_TRUE(WaitUntil([&] {
        for (auto& record : take_finished_calls()) records.push_back(record);
        return !records.empty();
    }));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].peer, "1003") << "the consultation call is recorded";
    EXPECT_TRUE(records[0].answered);
}

TEST_F(TransferTest, CallTheUserHeldStaysHeldWhenTheTransferIsGivenUp) {
    ASSERT_EQ(zov_sip_hold(true), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStatePaused}));
    ConsultAnswered();
    ASSERT_EQ(zov_sip_cancel_transfer(), 0);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    KeepPollingFor(std::chrono::milliseconds(200));
    EXPECT_EQ(zov_sip_call_state(), LinphoneCallStatePaused);
}

TEST_F(TransferTest, CompleteIsRefusedWhileTheConsultedPartyRings) {
    ASSERT_EQ(zov_sip_consult("1003"), 0);
    ASSERT_TRUE(
        WaitUntil([&] { return consulted_->State() == LinphoneCallStateIncomingReceived; }));
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_CONSULTING);
    EXPECT_EQ(zov_sip_complete_transfer(), -1);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_CONSULTING);
    ASSERT_EQ(zov_sip_cancel_transfer(), 0);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    EXPECT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
}

TEST_F(TransferTest, HeldPartyHangingUpEndsTheConsultation) {
    ConsultAnswered();
    ASSERT_EQ(transferee_->Hangup(), 0);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    EXPECT_TRUE(WaitUntil([&] { return consulted_->LiveCalls() == 0; }));
    EXPECT_TRUE(WaitForCallState({-1}));
    EXPECT_EQ(CoreCallLimit(), 2);
}

TEST_F(TransferTest, ThirdCallIsDeclinedBusyAndRecorded) {
    SipPeer& stranger = AddPeer(kExt1004);
    ConsultAnswered();
    take_finished_calls();
    ASSERT_TRUE(stranger.Dial("1001"));
    ASSERT_TRUE(WaitUntil([&] { return stranger.State() == -1; }));
    EXPECT_NE(
        std::find(stranger.History().begin(), stranger.History().end(), LinphoneCallStateError),
        stranger.History().end());
    std::vector<FinishedCall> records;
    ASSERT_TRUE(WaitUntil([&] {
        for (auto& record : take_finished_calls()) records.push_back(record);
        return !records.empty();
    }));
    EXPECT_EQ(records[0].peer, "1004");
    EXPECT_TRUE(records[0].incoming);
    EXPECT_FALSE(records[0].answered);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_CONSULT_READY) << "the transfer goes on";
    ASSERT_EQ(zov_sip_cancel_transfer(), 0);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
}

TEST_F(TransferTest, HeldCallNotPausedWithinTenSecondsGivesUp) {
    set_engine_clock_for_testing(&AdvancedClock);
    ASSERT_EQ(zov_sip_consult("1003"), 0);
    g_clock_offset += 10'000'000'000;
    zov_sip_iterate();
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_FINISHING);
    ASSERT_TRUE(WaitForPhase(ZOV_SIP_TRANSFER_IDLE));
    EXPECT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}))
        << "the engine held it, so it resumes";
    EXPECT_EQ(consulted_->IncomingCalls(), 0);
}

TEST_F(TransferTest, NoOutcomeWithinFortyFiveSecondsFallsBackToConsultReady) {
    set_engine_clock_for_testing(&AdvancedClock);
    ConsultAnswered();
    ASSERT_EQ(zov_sip_complete_transfer(), 0);
    g_clock_offset += 44'000'000'000;
    zov_sip_iterate();
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_TRANSFERRING) << "not yet";
    g_clock_offset += 1'000'000'000;
    zov_sip_iterate();  // peers not iterated: the transferee has not answered yet
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_WITHOUT_RESPONSE);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_CONSULT_READY);
    // The transferee has not seen the REFER yet. Letting it act now would make
    // the engine resume a call the transferee is already ending, which crashes
    // the transferee's liblinphone 5.1 (a re-INVITE on a terminated session);
    // the window closing here must end both calls cleanly instead.
    zov_sip_stop();
    EXPECT_EQ(g_engine.transfer_origin, nullptr);
    EXPECT_EQ(g_engine.consult_call, nullptr);
}

TEST_F(TransferTest, StoppingDuringATransferReleasesEverything) {
    ConsultAnswered();
    zov_sip_stop();
    EXPECT_EQ(g_engine.transfer_origin, nullptr);
    EXPECT_EQ(g_engine.consult_call, nullptr);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_IDLE);
    EXPECT_TRUE(
        WaitUntil([&] { return transferee_->LiveCalls() == 0 && consulted_->LiveCalls() == 0; }));
}

TEST_F(TransferTest, ConsultRefusals) {
    EXPECT_EQ(zov_sip_consult(""), -1);
    EXPECT_EQ(zov_sip_consult("10 03"), -1);
    EXPECT_EQ(zov_sip_consult(nullptr), -1);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_IDLE);
    EXPECT_EQ(zov_sip_complete_transfer(), -1);
    EXPECT_EQ(zov_sip_cancel_transfer(), -1);
    EXPECT_TRUE(Talking(zov_sip_call_state())) << "refusals leave the call alone";
}

}  // namespace
}  // namespace zov::test
