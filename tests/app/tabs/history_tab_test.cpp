/*
 * Checks what the history controller shows for a list of calls: row texts, states, contact names
 * and search results. Some tests run the real CallHistory store and wait for its load; others hand
 * the controller a ScriptedLoad and decide when and how it ends. A load, a contact book and a
 * search text feed the controller, and the tests read rows(), state() and shownChanged after
 * changing one of them. Loads end through the event loop, so checks on a running load come after
 * WaitUntil or after ScriptedLoad::finish, which waits by itself.
 */
#include <QDir>
#include <QPromise>
#include <QSignalSpy>
#include <QTimeZone>

#include <ctime>

#include "call_history.h"
#include "contact_book_handle.h"
#include "history_controller.h"
#include "history_load.h"
#include "tab_fixture.h"

namespace zov {
namespace {

using test::WaitUntil;

using HistoryTabTest = test::TabTest;

// Builds the moment in the computer's own zone, the one the rows are written in, so the expected
// texts hold wherever the tests run.
QDateTime local(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// The 30 seconds are filler: no test in this file looks at a call's duration.
CallRecord record(const QString& peer, bool incoming, bool answered, const QDateTime& startedAt) {
    return CallRecord{peer, incoming, answered, startedAt, std::chrono::seconds(30)};
}

// A history load whose answer the test gives when it wants.
struct ScriptedLoad {
    // The promise is started first, so the load gets the future of a running job that stays
    // unfinished until finish().
    ScriptedLoad() {
        promise.start();
        load = new HistoryLoad(promise.future(), &owner);
    }
    // Accepts a call list or a StoreError, as both convert to the result type. It returns once the
    // load reports its end, so a test can check the controller on the next line without a wait of
    // its own. One call per load: a finished promise takes no further result.
    void finish(CallHistoryResult result) {
        promise.addResult(std::move(result));
        promise.finish();
        ASSERT_TRUE(WaitUntil([this] { return load->finished(); }));
    }

    // Handed to the load as its parent object; nothing here deletes `load` by hand.
    QObject owner;
    QPromise<CallHistoryResult> promise;
    HistoryLoad* load = nullptr;
};

// Peer texts as shown, in row order, so one comparison checks both the content and the order.
QStringList peers(const HistoryController& controller) {
    QStringList out;
    for (const QVariant& row : controller.rows()) out << row.toMap().value("peer").toString();
    return out;
}

TEST(HistoryTimestampTest, WritesLocalDayMonthYearTwoSpacesAndTheTwentyFourHourClock) {
    // The cases cover zero padding of day, month and clock, midnight as 00 and the last second of
    // a day. The year is not padded: 987 stays three digits long.
    const struct {
        QDateTime moment;
        const char* expected;
    } cases[] = {
        {local(2025, 3, 5, 9, 7, 2), "05/03/2025  09:07:02"},
        {local(2024, 12, 31, 0, 0, 0), "31/12/2024  00:00:00"},
        {local(2025, 1, 1, 23, 59, 59), "01/01/2025  23:59:59"},
        {local(987, 6, 7, 13, 4, 5), "07/06/987  13:04:05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryController::timestamp(c.moment), QString::fromLatin1(c.expected))
            << c.expected;
    }
}

TEST(HistoryTimestampTest, ConvertsTheMomentToTheComputersTimeZone) {
    // TZ belongs to the whole process, so the old value is kept and put back at the end. The
    // checks between are EXPECTs, which go on after a failure; an ASSERT would return early and
    // leave the changed zone to later tests.
    const QByteArray saved = qgetenv("TZ");
    // POSIX counts hours west of UTC as positive, so this is a zone named -03, three hours behind.
    // 12:07:02 UTC becomes 09:07:02, and 03:00:00 UTC becomes midnight of the same day.
    qputenv("TZ", "<-03>3");
    // Makes the C library read TZ again; the same call is needed after the value is restored.
    tzset();
    const QDateTime utc(QDate(2025, 3, 5), QTime(12, 7, 2), QTimeZone::utc());
    EXPECT_EQ(HistoryController::timestamp(utc), "05/03/2025  09:07:02");
    EXPECT_EQ(HistoryController::timestamp(
                  QDateTime(QDate(2025, 3, 5), QTime(3, 0, 0), QTimeZone::utc())),
              "05/03/2025  00:00:00");
    if (saved.isEmpty()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", saved);
    }
    tzset();
}

TEST_F(HistoryTabTest, ShowsEveryStoredCallInTheStoresOrder) {
    CallHistory history(QStringLiteral("1001"));
    // Three calls share this moment and one starts 60 seconds before it, so the list has a tie as
    // well as a clear order.
    const QDateTime noon = local(2025, 3, 5, 12, 0, 0);
    const QList<CallRecord> calls{
        record("1002", false, true, noon.addSecs(-60)),
        record("", true, true, noon),
        record("1003", true, false, noon),
        record("sip:1004@127.0.0.1", false, false, noon),
    };
    std::optional<CallHistoryResult> stored;
    for (const CallRecord& call : calls) {
        // Each add is awaited before the next begins, which fixes the order of writing. Its result
        // carries the stored list, so the last result is the whole history in the store's own
        // order.
        stored = test::await(history.add(call));
        ASSERT_TRUE(stored && stored->ok());
    }

    QObject home;
    HistoryController controller;
    controller.setHistoryLoad(new HistoryLoad(history.load(), &home));
    ASSERT_TRUE(WaitUntil([&] { return controller.state() != HistoryController::Loading; }));
    ASSERT_EQ(controller.state(), HistoryController::Listed);

    struct Expected {
        QString peer;
        HistoryController::Direction direction;
        QString status;
        QString time;
    };
    // Keyed by the stored peer rather than by position, since the order of the tied calls is the
    // store's choice. An empty peer is stored as it is and gets its placeholder when shown.
    const QMap<QString, Expected> byStoredPeer{
        {"1002", {"1002", HistoryController::Placed, "Realizada", "05/03/2025  11:59:00"}},
        {"",
         {"Número desconhecido", HistoryController::Received, "Recebida", "05/03/2025  12:00:00"}},
        {"1003",
         {"1003", HistoryController::ReceivedUnanswered, "Recebida sem atendimento",
          "05/03/2025  12:00:00"}},
        {"sip:1004@127.0.0.1",
         {"sip:1004@127.0.0.1", HistoryController::PlacedUnanswered, "Realizada sem completar",
          "05/03/2025  12:00:00"}},
    };
    // Calls that started together stay in the order the store gave them.
    const QList<CallRecord>& storeOrder = stored->value();
    // Both sizes are asserted first because the loop indexes the two lists side by side.
    ASSERT_EQ(storeOrder.size(), calls.size());
    ASSERT_EQ(controller.rows().size(), calls.size());
    for (qsizetype i = 0; i < storeOrder.size(); ++i) {
        SCOPED_TRACE(storeOrder[i].peer.toStdString());
        const Expected expected = byStoredPeer.value(storeOrder[i].peer);
        const QVariantMap row = controller.rows()[i].toMap();
        EXPECT_EQ(row.value("peer").toString(), expected.peer);
        EXPECT_EQ(row.value("direction").toInt(), int(expected.direction));
        EXPECT_EQ(row.value("status").toString(), expected.status);
        EXPECT_EQ(row.value("time").toString(), expected.time);
    }
    EXPECT_EQ(peers(controller).last(), "1002") << "the oldest call comes last";
}

TEST_F(HistoryTabTest, EmptyAndUnreadableHistoriesHaveTheirOwnStates) {
    CallHistory empty(QStringLiteral("1001"));
    QObject home;
    HistoryController controller;
    controller.setHistoryLoad(new HistoryLoad(empty.load(), &home));
    ASSERT_TRUE(WaitUntil([&] { return controller.state() != HistoryController::Loading; }));
    EXPECT_EQ(controller.state(), HistoryController::Empty);

    // A folder where the file should be cannot be read as one.
    CallHistory unreadable(QStringLiteral("1002"));
    ASSERT_TRUE(QDir().mkpath(unreadable.file()));
    HistoryController failing;
    failing.setHistoryLoad(new HistoryLoad(unreadable.load(), &home));
    ASSERT_TRUE(WaitUntil([&] { return failing.state() != HistoryController::Loading; }));
    EXPECT_EQ(failing.state(), HistoryController::Failed);
    EXPECT_TRUE(failing.rows().isEmpty());
}

TEST_F(HistoryTabTest, KeepsTheShownResultUntilTheLatestLoadFinishes) {
    const QDateTime noon = local(2025, 3, 5, 12, 0, 0);
    HistoryController controller;
    QSignalSpy redraws(&controller, &HistoryController::shownChanged);

    // On the heap so that the test can destroy it midway: the rows it delivered must outlast it.
    auto first = std::make_unique<ScriptedLoad>();
    controller.setHistoryLoad(first->load);
    EXPECT_EQ(controller.state(), HistoryController::Loading) << "nothing to show yet";
    first->finish(QList<CallRecord>{record("1002", false, true, noon)});
    EXPECT_EQ(peers(controller), QStringList{"1002"});

    ScriptedLoad second;
    ScriptedLoad third;
    controller.setHistoryLoad(second.load);
    // The home screen drops the load it replaced.
    first.reset();
    controller.setHistoryLoad(third.load);
    EXPECT_EQ(controller.state(), HistoryController::Listed);
    EXPECT_EQ(peers(controller), QStringList{"1002"}) << "no spinner between loads";

    // Counted after both loads were handed over, so a difference can come from the end of `second`
    // alone. That one ends with an error because taking it would show: the state would turn Failed
    // and the row would go.
    const qsizetype before = redraws.size();
    second.finish(StoreError{QStringLiteral("lido pela metade")});
    // No signal tells that an update did not happen; emptying the event queue gives a late one its
    // chance to arrive before the count.
    test::DrainPostedEvents();
    EXPECT_EQ(redraws.size(), before) << "a load handed earlier finished late";
    EXPECT_EQ(peers(controller), QStringList{"1002"});

    third.finish(QList<CallRecord>{record("1003", true, false, noon.addSecs(60)),
                                   record("1002", false, true, noon)});
    EXPECT_EQ(peers(controller), (QStringList{"1003", "1002"}));

    ScriptedLoad failing;
    controller.setHistoryLoad(failing.load);
    // Unlike a load still running, a failed latest load does replace the list: no old rows remain
    // under Failed.
    failing.finish(StoreError{QStringLiteral("sem acesso")});
    EXPECT_EQ(controller.state(), HistoryController::Failed);
    EXPECT_TRUE(controller.rows().isEmpty());
}

TEST_F(HistoryTabTest, RowsNameTheContactsNumbersAsTheBookChanges) {
    ContactBookHandle book(QStringLiteral("1001"), nullptr);
    book.publish({Contact{"a", "Maria Silva", "1002"}});
    ScriptedLoad load;
    // Finished before the controller gets it, so a load that is already done must be shown at
    // once; the checks below have no wait.
    load.finish(QList<CallRecord>{record("1002", true, true, local(2025, 3, 5, 9, 7, 2)),
                                  record("1003", false, true, local(2025, 3, 5, 9, 0, 0)),
                                  record("", true, false, local(2025, 3, 5, 8, 0, 0)),
                                  record("alice", true, false, local(2025, 3, 5, 7, 0, 0))});
    HistoryController controller;
    controller.setHistoryLoad(load.load);
    controller.setContactBook(&book);
    // Reads the rows afresh on each call, because a newly published book changes names without a
    // new load.
    const auto names = [&] {
        QStringList out;
        for (const QVariant& row : controller.rows()) out << row.toMap().value("name").toString();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"Maria Silva", "", "", ""}));
    EXPECT_EQ(peers(controller), (QStringList{"1002", "1003", "Número desconhecido", "alice"}));
    QStringList callable;
    for (const QVariant& row : controller.rows()) {
        callable << row.toMap().value("callNumber").toString();
    }
    EXPECT_EQ(callable, (QStringList{"1002", "1003", "", ""})) << "only numbers are called back";

    QSignalSpy redrawn(&controller, &HistoryController::shownChanged);
    book.publish({Contact{"a", "Maria Silva", "1002"}, Contact{"b", "Ana", "1003"}});
    EXPECT_EQ(redrawn.size(), 1);
    EXPECT_EQ(names(), (QStringList{"Maria Silva", "Ana", "", ""}));
}

TEST_F(HistoryTabTest, TheSearchFindsCallsByTheirContactsNameOrTheirNumber) {
    ContactBookHandle book(QStringLiteral("1001"), nullptr);
    book.publish({Contact{"a", "João Conceição", "1002"}});
    ScriptedLoad load;
    const QDateTime noon = local(2025, 3, 5, 12, 0, 0);
    load.finish(QList<CallRecord>{record("1002", true, true, noon),
                                  record("+551134567890", false, true, noon.addSecs(-60)),
                                  record("", true, false, noon.addSecs(-120)),
                                  record("1003", false, false, noon.addSecs(-180)),
                                  record("1002", false, false, noon.addSecs(-240))});
    HistoryController controller;
    controller.setHistoryLoad(load.load);
    controller.setContactBook(&book);
    const QStringList all{"1002", "+551134567890", "Número desconhecido", "1003", "1002"};
    ASSERT_EQ(peers(controller), all);

    // Letters match regardless of case and accents, digits regardless of punctuation: (11)
    // 3456-7890 becomes 1134567890, which is part of +551134567890. The text "joao 1003" joins one
    // call's name to another's number, so no row matches it.
    const struct {
        const char* typed;
        QStringList peers;
        HistoryController::State state;
    } searches[] = {
        {"joao", {"1002", "1002"}, HistoryController::Listed},
        {"CONCEIÇÃO", {"1002", "1002"}, HistoryController::Listed},
        {"113456", {"+551134567890"}, HistoryController::Listed},
        {"(11) 3456-7890", {"+551134567890"}, HistoryController::Listed},
        {"100", {"1002", "1003", "1002"}, HistoryController::Listed},
        {"desconhecido", {"Número desconhecido"}, HistoryController::Listed},
        {"joao 1003", {}, HistoryController::NoMatch},
        {"", all, HistoryController::Listed},
    };
    QSignalSpy redrawn(&controller, &HistoryController::shownChanged);
    for (const auto& s : searches) {
        SCOPED_TRACE(s.typed);
        // Cleared per search, so one redraw is expected for each text, even where two in a row
        // keep the same calls, as "joao" and "CONCEIÇÃO" do.
        redrawn.clear();
        controller.setSearchText(QString::fromUtf8(s.typed));
        EXPECT_EQ(redrawn.size(), 1);
        EXPECT_EQ(peers(controller), s.peers);
        EXPECT_EQ(controller.state(), s.state);
    }

    // A contact named later is found by the name at once.
    controller.setSearchText(QStringLiteral("ana"));
    EXPECT_EQ(controller.state(), HistoryController::NoMatch);
    book.publish({Contact{"a", "João Conceição", "1002"}, Contact{"b", "Ana", "1003"}});
    EXPECT_EQ(peers(controller), QStringList{"1003"});
    EXPECT_EQ(controller.rows().first().toMap().value("name"), "Ana");
}

TEST_F(HistoryTabTest, ASearchOutlivesNewLoadsAndLeavesEmptyAndFailedAlone) {
    const QDateTime noon = local(2025, 3, 5, 12, 0, 0);
    HistoryController controller;
    // Set before there is a load: the text has to wait for the first list and then apply to the
    // later ones too.
    controller.setSearchText(QStringLiteral("1003"));

    ScriptedLoad first;
    controller.setHistoryLoad(first.load);
    first.finish(QList<CallRecord>{record("1002", false, true, noon)});
    EXPECT_EQ(controller.state(), HistoryController::NoMatch);

    ScriptedLoad second;
    controller.setHistoryLoad(second.load);
    second.finish(QList<CallRecord>{record("1003", true, true, noon.addSecs(60)),
                                    record("1002", false, true, noon)});
    EXPECT_EQ(peers(controller), QStringList{"1003"}) << "the new call is searched too";

    ScriptedLoad empty;
    controller.setHistoryLoad(empty.load);
    // A history without calls is Empty even with a search set; NoMatch is for calls that exist but
    // were filtered out.
    empty.finish(QList<CallRecord>{});
    EXPECT_EQ(controller.state(), HistoryController::Empty);

    ScriptedLoad failing;
    controller.setHistoryLoad(failing.load);
    failing.finish(StoreError{QStringLiteral("sem acesso")});
    EXPECT_EQ(controller.state(), HistoryController::Failed);
    EXPECT_EQ(controller.searchText(), "1003");
}

}  // namespace
}  // namespace zov
