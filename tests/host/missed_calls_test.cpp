// Which finished calls get a missed-call notification, and the host's texts
// for missed calls.
#include "missed_calls.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(MissedCallsTest, OnlyAnIncomingCallNobodyAnsweredIsNotified) {
    const struct {
        bool incoming;
        bool answered;
        bool notified;
    } cases[] = {
        {true, false, true},
        {true, true, false},
        {false, false, false},
        {false, true, false},
    };
    for (const auto& c : cases) {
        const FinishedCall call{.peer = "1002", .incoming = c.incoming, .answered = c.answered};
        EXPECT_EQ(OffersMissedCallNotification(call), c.notified)
            << "incoming " << c.incoming << ", answered " << c.answered;
    }
}

TEST(MissedCallsTest, TheNotificationNamesTheCallerOnlyByANumberOrItsContact) {
    const struct {
        const char* peer;
        const char* name;
        const char* text;
    } cases[] = {
        {"1002", "Maria Silva", "Chamada perdida de Maria Silva · 1002"},
        {"1002", "", "Chamada perdida de 1002"},
        {"+5511999990000", "", "Chamada perdida de +5511999990000"},
        {"", "", "Chamada perdida de número não identificado"},
        {"maria", "Maria Silva", "Chamada perdida de número não identificado"},
        {"###", "", "Chamada perdida de número não identificado"},
    };
    for (const auto& c : cases) EXPECT_EQ(MissedCallText(c.peer, c.name), c.text) << c.peer;
}

TEST(MissedCallsTest, TheCountIsWordedInTheSingularForOne) {
    EXPECT_EQ(MissedCallsText(0), "");
    EXPECT_EQ(MissedCallsText(1), "1 chamada perdida");
    EXPECT_EQ(MissedCallsText(2), "2 chamadas perdidas");
    EXPECT_EQ(MissedCallsText(100), "100 chamadas perdidas");
}

}  // namespace
}  // namespace host
