#include "channel_contract.h"

#include <gtest/gtest.h>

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

TEST(ChannelContractTest, CallStateAndPhaseMapToWireNames) {
    using C = CallState;
    using P = TransferPhase;
    const auto unknownCall = [](int32_t code) { return static_cast<C>(code); };
    const auto unknownPhase = [](int32_t code) { return static_cast<P>(code); };
    const struct {
        CallState call_state;
        TransferPhase phase;
        const char* name;
    } cases[] = {
        {C::None, P::Idle, "idle"},
        {C::IncomingReceived, P::Idle, "incoming"},
        {C::PushIncomingReceived, P::Idle, "progress"},
        {C::OutgoingInit, P::Idle, "progress"},
        {C::OutgoingProgress, P::Idle, "progress"},
        {C::OutgoingEarlyMedia, P::Idle, "progress"},
        {C::Connected, P::Idle, "connected"},
        {C::StreamsRunning, P::Idle, "connected"},
        {C::Pausing, P::Idle, "holding"},
        {C::Paused, P::Idle, "held"},
        {C::Resuming, P::Idle, "holding"},
        {C::Referred, P::Idle, "progress"},
        {C::Error, P::Idle, "failed"},
        {C::End, P::Idle, "idle"},
        {C::PausedByRemote, P::Idle, "remoteHold"},
        {C::UpdatedByRemote, P::Idle, "progress"},
        {C::Released, P::Idle, "idle"},
        {C::EarlyUpdatedByRemote, P::Idle, "progress"},
        {C::Idle, P::Idle, "progress"},
        {unknownCall(42), P::Idle, "progress"},
        {C::Paused, P::Pausing, "consulting"},
        {C::OutgoingInit, P::Consulting, "consulting"},
        {C::StreamsRunning, P::ConsultReady, "consultReady"},
        {C::StreamsRunning, P::Transferring, "transferring"},
        {C::None, P::Finishing, "holding"},
        {C::StreamsRunning, unknownPhase(6), "connected"},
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
