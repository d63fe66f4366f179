// The calls missed since the history tab was last opened: which records
// count, and the home screen's count against real store files and the real
// host handler, across restarts and per extension.
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "history_seen.h"
#include "home_controller.h"
#include "missed_call_count.h"
#include "screen_fixture.h"

namespace zov::test {
namespace {

using uiengine::EncodableMap;
using uiengine::MethodReply;

CallRecord Record(bool incoming, bool answered, qint64 startedAt) {
    return {QStringLiteral("1002"), incoming, answered, QDateTime::fromSecsSinceEpoch(startedAt),
            std::chrono::seconds(0)};
}

TEST(MissedCallsSinceTest, OnlyUnansweredIncomingCallsFromTheMomentOnCount) {
    const QDateTime seen = QDateTime::fromSecsSinceEpoch(1000);
    const struct {
        const char* what;
        QList<CallRecord> newestFirst;
        int missed;
    } cases[] = {
        {"none", {}, 0},
        {"two missed since, one before",
         {Record(true, false, 1003), Record(true, false, 1001), Record(true, false, 999)},
         2},
        {"answered and outgoing calls",
         {Record(true, true, 1005), Record(false, false, 1004), Record(false, true, 1003)},
         0},
        {"the second of the opening may have come after it", {Record(true, false, 1000)}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(missedCallsSince(c.newestFirst, seen), c.missed) << c.what;
}

class MissedCallCountTest : public HomeScreenTest {
protected:
    // The screen once it has read the history and counted it.
    std::unique_ptr<HomeController> openScreen(const QString& extension = QStringLiteral("1001")) {
        const int before = received("setMissedCalls");
        auto screen = std::make_unique<HomeController>();
        screen->setExtension(extension);
        screen->open();
        EXPECT_TRUE(WaitUntil([&] { return received("setMissedCalls") > before; }));
        return screen;
    }

    void sendRecord(bool incoming, bool answered, qint64 startedAt) {
        ASSERT_EQ(host_->sendEvent("callRecord", EncodableMap{{"peer", "1002"},
                                                              {"incoming", incoming},
                                                              {"answered", answered},
                                                              {"startedAt", int64_t{startedAt}},
                                                              {"duration", int64_t{0}}}),
                  MethodReply::Success());
    }

    // The count the host was told last.
    std::optional<int32_t> toldTheHost() const {
        std::optional<int32_t> count;
        for (const auto& call : host_->received()) {
            if (call.method != "setMissedCalls") continue;
            const auto* arguments = call.arguments.GetIf<EncodableMap>();
            const auto* value = arguments ? arguments->Find("count") : nullptr;
            count = value && value->GetIf<int32_t>() ? std::optional(*value->GetIf<int32_t>())
                                                     : std::nullopt;
        }
        return count;
    }

    static qint64 now() { return QDateTime::currentSecsSinceEpoch(); }
};

TEST_F(MissedCallCountTest, CountsFromTheLastOpeningOfTheHistoryAcrossRestartsPerExtension) {
    // A history older than the count: its missed call is not news.
    {
        CallHistory history(QStringLiteral("1001"));
        (void)history.add(Record(true, false, now() - 1000));
        ASSERT_TRUE(WaitUntil([&] { return history.pendingWrite().isFinished(); }));
    }
    auto screen = openScreen();
    EXPECT_EQ(screen->missedCalls(), 0);
    EXPECT_EQ(toldTheHost(), 0);
    const QString seenFile = HistorySeen(QStringLiteral("1001")).file();
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(seenFile); })) << "the first login's moment";

    // The tab was last opened 100 seconds ago; calls came in since.
    screen.reset();
    {
        HistorySeen seen(QStringLiteral("1001"));
        const auto saved = await(seen.save(QDateTime::fromSecsSinceEpoch(now() - 100)));
        ASSERT_TRUE(saved && saved->ok());
    }
    screen = openScreen();
    sendRecord(true, false, now() - 50);
    sendRecord(true, false, now() - 40);
    sendRecord(true, true, now() - 30);
    sendRecord(false, false, now() - 20);
    ASSERT_TRUE(WaitUntil([&] { return screen->historyLoad()->records().size() == 5; }));
    ASSERT_TRUE(WaitUntil([&] { return screen->missedCalls() == 2; }));
    EXPECT_EQ(screen->missedCallsText(), QStringLiteral("2 chamadas perdidas"));
    EXPECT_EQ(toldTheHost(), 2);

    screen.reset();
    screen = openScreen();
    EXPECT_EQ(screen->missedCalls(), 2) << "the count survives a restart";

    // Another extension keeps a count of its own.
    screen.reset();
    screen = openScreen(QStringLiteral("1003"));
    EXPECT_EQ(screen->missedCalls(), 0);

    screen.reset();
    screen = openScreen();
    ASSERT_EQ(screen->missedCalls(), 2);
    // One more of this very second, which the tab then shows as well.
    sendRecord(true, false, now());
    ASSERT_TRUE(WaitUntil([&] { return screen->missedCalls() == 3; }));
    screen->setSelectedTab(HomeController::HistoryTab);
    EXPECT_EQ(screen->missedCalls(), 0) << "opening the tab clears it";
    EXPECT_EQ(screen->missedCallsText(), QString());
    EXPECT_TRUE(WaitUntil([&] { return toldTheHost() == 0; }));
    // Stored on the store pool, which a real exit waits for.
    ASSERT_TRUE(WaitUntil([&] {
        const auto stored = await(HistorySeen(QStringLiteral("1001")).load());
        return stored && stored->ok() && stored->value() &&
               stored->value()->toSecsSinceEpoch() >= now() - 10;
    }));

    screen.reset();
    screen = openScreen();
    EXPECT_EQ(screen->missedCalls(), 0) << "and so it stays after a restart";
}

// A call missed while the user looks at the history is seen as it comes; one
// missed while the window is elsewhere counts, and is seen once the window
// with the history comes back.
TEST_F(MissedCallCountTest, TheHistoryOnScreenSeesACallAsItComes) {
    auto screen = openScreen();
    screen->setSelectedTab(HomeController::HistoryTab);
    screen->setWindowActive(true);
    sendRecord(true, false, now());
    ASSERT_TRUE(WaitUntil([&] { return screen->historyLoad()->records().size() == 1; }));
    EXPECT_EQ(screen->missedCalls(), 0);
    EXPECT_TRUE(WaitUntil([&] { return toldTheHost() == 0; }));

    screen->setWindowActive(false);
    sendRecord(true, false, now() + 1);
    ASSERT_TRUE(WaitUntil([&] { return screen->missedCalls() == 1; }));
    screen->setWindowActive(true);
    EXPECT_EQ(screen->missedCalls(), 0) << "seen when the window comes back";

    screen->setSelectedTab(HomeController::DialerTab);
    sendRecord(true, false, now() + 2);
    ASSERT_TRUE(WaitUntil([&] { return screen->missedCalls() == 1; })) << "another tab shows";
}

}  // namespace
}  // namespace zov::test
