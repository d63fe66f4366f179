#include "channel_contract.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "contact_number_key.h"
#include "incoming_call_text.h"

namespace host {
namespace {

TEST(ChannelContractTest, RegistrationCodesMapToWireNames) {
    using R = RegistrationState;
    const auto unknown = [](int32_t code) { return static_cast<R>(code); };
    const struct {
        RegistrationState code;
        const char* name;
    } cases[] = {
        {R::None, "offline"},     {R::Progress, "connecting"}, {R::Ok, "online"},
        {R::Cleared, "offline"},  {R::Failed, "failed"},       {unknown(5), "offline"},
        {unknown(-1), "offline"}, {unknown(99), "offline"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(RegistrationStateName(c.code), c.name) << static_cast<int32_t>(c.code);
    }
}

// Every code the engine can report has its row, so a code added to the
// contract without a decision about what the UI shows fails here instead of
// silently showing "progress".
TEST(ChannelContractTest, EveryCallStateCodeMapsToItsWireName) {
    const std::map<int32_t, const char*> expected = {
        {ZOV_SIP_CALL_NONE, "idle"},
        {ZOV_SIP_CALL_IDLE, "progress"},
        {ZOV_SIP_CALL_INCOMING_RECEIVED, "incoming"},
        {ZOV_SIP_CALL_PUSH_INCOMING_RECEIVED, "progress"},
        {ZOV_SIP_CALL_OUTGOING_INIT, "progress"},
        {ZOV_SIP_CALL_OUTGOING_PROGRESS, "progress"},
        {ZOV_SIP_CALL_OUTGOING_RINGING, "progress"},
        {ZOV_SIP_CALL_OUTGOING_EARLY_MEDIA, "progress"},
        {ZOV_SIP_CALL_CONNECTED, "connected"},
        {ZOV_SIP_CALL_STREAMS_RUNNING, "connected"},
        {ZOV_SIP_CALL_PAUSING, "holding"},
        {ZOV_SIP_CALL_PAUSED, "held"},
        {ZOV_SIP_CALL_RESUMING, "holding"},
        {ZOV_SIP_CALL_REFERRED, "progress"},
        {ZOV_SIP_CALL_ERROR, "failed"},
        {ZOV_SIP_CALL_END, "idle"},
        {ZOV_SIP_CALL_PAUSED_BY_REMOTE, "remoteHold"},
        {ZOV_SIP_CALL_UPDATED_BY_REMOTE, "progress"},
        {ZOV_SIP_CALL_INCOMING_EARLY_MEDIA, "progress"},
        {ZOV_SIP_CALL_UPDATING, "progress"},
        {ZOV_SIP_CALL_RELEASED, "idle"},
        {ZOV_SIP_CALL_EARLY_UPDATED_BY_REMOTE, "progress"},
        {ZOV_SIP_CALL_EARLY_UPDATING, "progress"},
    };
    for (int32_t code = ZOV_SIP_CALL_NONE; code <= ZOV_SIP_CALL_LAST_CODE; ++code) {
        const auto row = expected.find(code);
        ASSERT_NE(row, expected.end()) << "call-state code " << code << " has no row here";
        EXPECT_STREQ(CallStateName(static_cast<CallState>(code), TransferPhase::Idle), row->second)
            << "code " << code;
    }
    EXPECT_EQ(expected.size(), std::size_t(ZOV_SIP_CALL_LAST_CODE - ZOV_SIP_CALL_NONE + 1))
        << "a row for a code the contract does not have";
    EXPECT_STREQ(CallStateName(static_cast<CallState>(42), TransferPhase::Idle), "progress")
        << "an unknown code";
}

// A transfer's phase names the state whatever the call's own code says; an
// unknown phase leaves the call's own name.
TEST(ChannelContractTest, TransferPhasesMapToWireNames) {
    using C = CallState;
    using P = TransferPhase;
    const auto unknownPhase = [](int32_t code) { return static_cast<P>(code); };
    const struct {
        CallState call_state;
        TransferPhase phase;
        const char* name;
    } cases[] = {
        {C::Paused, P::Pausing, "consulting"},
        {C::OutgoingInit, P::Consulting, "consulting"},
        {C::StreamsRunning, P::ConsultReady, "consultReady"},
        {C::StreamsRunning, P::Transferring, "transferring"},
        {C::None, P::Finishing, "holding"},
        {C::Paused, P::Blind, "transferring"},
        {C::StreamsRunning, unknownPhase(7), "connected"},
        {C::StreamsRunning, unknownPhase(-3), "connected"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CallStateName(c.call_state, c.phase), c.name)
            << static_cast<int32_t>(c.call_state) << "/" << static_cast<int32_t>(c.phase);
    }
}

TEST(ChannelContractTest, VersionText) { EXPECT_EQ(VersionText(), "0.2.7+9 (build 9)"); }

TEST(IncomingCallTextTest, OnlyDialableNumbersWithADigitAreNamed) {
    const std::string unknown = "Número não identificado. Clique para atender.";
    const std::string fortyEight(48, '7');
    const struct {
        std::string peer;
        std::string text;
    } cases[] = {
        {"123", "123 está ligando. Clique para atender."},
        {"+5511987654321", "+5511987654321 está ligando. Clique para atender."},
        {"*12#", "*12# está ligando. Clique para atender."},
        {fortyEight, fortyEight + " está ligando. Clique para atender."},
        {std::string(49, '7'), unknown},
        {"", unknown},
        {"###", unknown},
        {"+", unknown},
        {"*+#", unknown},
        {"alice", unknown},
        {"10 01", unknown},
        {"1001\n", unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(IncomingCallText(c.peer), c.text) << c.peer;
}

TEST(IncomingCallTextTest, AContactsNameGoesBeforeAnIdentifiedNumber) {
    EXPECT_EQ(IncomingCallText("1002", "Maria Silva"),
              "Maria Silva · 1002 está ligando. Clique para atender.");
    EXPECT_EQ(IncomingCallText("1002", ""), "1002 está ligando. Clique para atender.");
    EXPECT_EQ(IncomingCallText("alice", "Maria Silva"),
              "Número não identificado. Clique para atender.");
}

TEST(ContactNumberKeyTest, NumbersMatchByTheirDialableCharacters) {
    const std::string fortyEight(48, '7');
    const struct {
        std::string text;
        std::string key;
    } cases[] = {
        {"1002", "1002"},
        {"10-02", "1002"},
        {"(10) 02", "1002"},
        {"+55 11 3456.7890", "+551134567890"},
        {"11/3456", "113456"},
        {"*12#", "*12#"},
        {fortyEight, fortyEight},
        {fortyEight + "7", ""},
        {fortyEight + "-", fortyEight},
        {"", ""},
        {"+*#", ""},
        {"- ()", ""},
        {"alice1002", ""},
        {"1002\n", ""},
        {"1002@127.0.0.1", ""},
        {"١٠٠٢", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zov::sip_channel::ContactNumberKey(c.text), c.key) << c.text;
    }
}

}  // namespace
}  // namespace host
