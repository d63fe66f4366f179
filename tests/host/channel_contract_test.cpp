#include "channel_contract.h"

#include <gtest/gtest.h>

#include <string>

#include "incoming_call_text.h"

namespace host {
namespace {

TEST(ChannelContractTest, RegistrationCodesMapToWireNames) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{0, "offline"}, {1, "connecting"}, {2, "online"},   {3, "offline"},
                 {4, "failed"},  {5, "offline"},    {-1, "offline"}, {99, "offline"}};
    for (const auto& c : cases) EXPECT_STREQ(RegistrationStateName(c.code), c.name) << c.code;
}

TEST(ChannelContractTest, CallStateAndPhaseMapToWireNames) {
    const struct {
        int32_t call_state;
        int32_t phase;
        const char* name;
    } cases[] = {
        {-1, 0, "idle"},       {1, 0, "incoming"},   {2, 0, "progress"},     {3, 0, "progress"},
        {4, 0, "progress"},    {6, 0, "progress"},   {7, 0, "connected"},    {8, 0, "connected"},
        {9, 0, "holding"},     {10, 0, "held"},      {11, 0, "holding"},     {12, 0, "progress"},
        {13, 0, "failed"},     {14, 0, "idle"},      {15, 0, "remoteHold"},  {16, 0, "progress"},
        {19, 0, "idle"},       {20, 0, "progress"},  {0, 0, "progress"},     {42, 0, "progress"},
        {10, 1, "consulting"}, {3, 2, "consulting"}, {8, 3, "consultReady"}, {8, 4, "transferring"},
        {-1, 5, "holding"},    {8, 6, "connected"},  {8, -3, "connected"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CallStateName(c.call_state, c.phase), c.name)
            << c.call_state << "/" << c.phase;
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

}  // namespace
}  // namespace host
