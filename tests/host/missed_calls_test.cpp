// Which finished calls get a missed-call notification, and how it names the
// caller (the tray's count is in tray_icon_test).
#include "missed_calls.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(MissedCallsTest, OnlyAnIncomingCallNobodyAnsweredIsNotifiedAndNotInDoNotDisturb) {
    // Three rows differ from the notified one by a single flag, so each condition is shown to
    // block the notification by itself. The flag combinations left out all pair do not disturb
    // with an outgoing or an answered call.
    const struct {
        bool incoming;
        bool answered;
        bool doNotDisturb;
        bool notified;
    } cases[] = {
        {true, false, false, true},  {true, true, false, false}, {false, false, false, false},
        {false, true, false, false}, {true, false, true, false},
    };
    for (const auto& c : cases) {
        const FinishedCall call{.peer = "1002", .incoming = c.incoming, .answered = c.answered};
        EXPECT_EQ(OffersMissedCallNotification(call, c.doNotDisturb), c.notified)
            << "incoming " << c.incoming << ", answered " << c.answered << ", do not disturb "
            << c.doNotDisturb;
    }
}

TEST(MissedCallsTest, TheNotificationNamesTheCallerOnlyByANumberOrItsContact) {
    // The peer decides before the name does: "maria" comes with a contact name and still reads as
    // unidentified, and "###" does too, having no digit. An empty name leaves the number alone,
    // without the " · " separator.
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
    // The peer labels a failing row, and the rows after it still run.
    for (const auto& c : cases) EXPECT_EQ(MissedCallText(c.peer, c.name), c.text) << c.peer;
}

}  // namespace
}  // namespace host
