#include "call_history.h"
#include "store_pool.h"
#include "store_test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

CallRecord at(qint64 startedAt, const QString& peer) {
    return CallRecord{peer, true, false, QDateTime::fromSecsSinceEpoch(startedAt),
                      std::chrono::seconds(7)};
}

QByteArray lineOf(qint64 startedAt, const QString& peer) { return at(startedAt, peer).toJson(); }

QStringList peers(const CallHistoryResult& result) {
    QStringList out;
    if (result.ok()) {
        for (const CallRecord& record : result.value()) out << record.peer;
    }
    return out;
}

class CallHistoryTest : public test::StoreTest {
protected:
    void writeHistory(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(CallHistory::defaultDirectory()));
        writeBytes(history_.file(), bytes);
    }

    CallHistory history_{QStringLiteral("1001")};
};

TEST_F(CallHistoryTest, AppendsEachRecordBetweenLineFeeds) {
    const CallRecord first{QStringLiteral("Zé \"1002\""), false, true,
                           QDateTime::fromSecsSinceEpoch(1'700'000'000), std::chrono::seconds(65)};
    ASSERT_TRUE(await(history_.add(first)).ok());
    ASSERT_TRUE(await(history_.add(at(1'700'000'100, QStringLiteral("1003")))).ok());

    EXPECT_EQ(readBytes(history_.file()),
              "\n{\"peer\":\"Z\xc3\xa9 \\\"1002\\\"\",\"incoming\":false,\"answered\":true,"
              "\"startedAt\":1700000000,\"duration\":65}\n"
              "\n{\"peer\":\"1003\",\"incoming\":true,\"answered\":false,"
              "\"startedAt\":1700000100,\"duration\":7}\n");
}

// The exit report counts changes not on disk. An append is on disk before
// the record list is read back, so by then it no longer counts: an exit
// that cuts the read-back loses nothing.
TEST_F(CallHistoryTest, AnAppendIsNoLongerUnsavedOnceItIsOnDisk) {
    writeHistory(lineOf(1'700'000'000, QStringLiteral("1002")));
    const int before = unfinishedStoreWrites();
    const QFuture<CallHistoryResult> added =
        history_.add(at(1'700'000'100, QStringLiteral("1003")));
    // Runs on the worker as the append finishes, before the read-back.
    const QFuture<int> unsavedThen = history_.pendingWrite().then(
        QtFuture::Launch::Sync, [] { return unfinishedStoreWrites(); });
    ASSERT_TRUE(await(added).ok());
    ASSERT_TRUE(zov::test::WaitUntil([&] { return unsavedThen.isFinished(); }));
    EXPECT_EQ(unsavedThen.result(), before);
    EXPECT_EQ(unfinishedStoreWrites(), before);
}

TEST_F(CallHistoryTest, MissingAndEmptyFilesHoldNoRecords) {
    EXPECT_TRUE(history_.pendingWrite().isFinished());
    const CallHistoryResult missing = await(history_.load());
    ASSERT_TRUE(missing.ok());
    EXPECT_TRUE(missing.value().isEmpty());
    EXPECT_FALSE(test::exists(root_.filePath(QStringLiteral("ZOV Zivez"))))
        << "loading must create nothing";

    writeHistory("");
    const CallHistoryResult empty = await(history_.load());
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().isEmpty());
}

TEST_F(CallHistoryTest, SkipsUnreadableLinesAndKeepsTheRest) {
    writeHistory(
        "\n" + lineOf(100, QStringLiteral("first")) + "\n" +
        R"({"peer":"no duration","incoming":true,"answered":true,"startedAt":1})"
        "\n" +
        R"({"peer":"fraction","incoming":true,"answered":true,"startedAt":1.5,"duration":1})"
        "\n" +
        R"({"peer":"string","incoming":"yes","answered":true,"startedAt":1,"duration":1})"
        "\n" +
        R"([{"peer":"array","incoming":true,"answered":true,"startedAt":1,"duration":1}])"
        "\n" +
        "not json\n" + "\n" + lineOf(300, QStringLiteral("second")) + "\n" +
        R"({"peer":"cut","incoming":tr)"
        "\n" +
        R"({"note":"kept","peer":"third","incoming":true,"answered":true,"startedAt":200,"duration":1})"
        "\n");

    const CallHistoryResult loaded = await(history_.load());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(peers(loaded), (QStringList{"second", "third", "first"}));
}

TEST_F(CallHistoryTest, ReadsEveryKindOfLineEnd) {
    const QByteArray endings[] = {"\n", "\r\n", "\r"};
    for (const QByteArray& end : endings) {
        writeHistory(end + lineOf(1, QStringLiteral("a")) + end + end +
                     lineOf(2, QStringLiteral("b")) + end + lineOf(3, QStringLiteral("c")));
        EXPECT_EQ(peers(await(history_.load())), (QStringList{"c", "b", "a"}))
            << "line end " << end.toHex().toStdString();
    }
}

TEST_F(CallHistoryTest, KeepsAppendOrderInTheFileAndLoadsNewestFirst) {
    ASSERT_TRUE(await(history_.add(at(2000, QStringLiteral("t2")))).ok());
    ASSERT_TRUE(await(history_.add(at(3000, QStringLiteral("t3")))).ok());
    const CallHistoryResult added = await(history_.add(at(1000, QStringLiteral("t1"))));

    EXPECT_EQ(peers(added), (QStringList{"t3", "t2", "t1"}));
    EXPECT_EQ(readBytes(history_.file()), "\n" + lineOf(2000, QStringLiteral("t2")) + "\n\n" +
                                              lineOf(3000, QStringLiteral("t3")) + "\n\n" +
                                              lineOf(1000, QStringLiteral("t1")) + "\n");
    EXPECT_EQ(peers(await(CallHistory(QStringLiteral("1001")).load())), peers(added));
}

TEST_F(CallHistoryTest, AddsIssuedWithoutWaitingReachTheFileInCallOrder) {
    // Descending start times, so that call order and newest-first order differ.
    constexpr int kCount = 20;
    QList<QFuture<CallHistoryResult>> adds;
    QByteArray expected;
    for (int i = 0; i < kCount; ++i) {
        const CallRecord record = at(10'000 - i, QString::number(i));
        adds << history_.add(record);
        expected += "\n" + record.toJson() + "\n";
    }

    const CallHistoryResult last = await(adds.last());
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last.value().size(), kCount);
    EXPECT_TRUE(await(adds.first()).value().contains(at(10'000, QStringLiteral("0"))));
    const QFuture<void> written = history_.pendingWrite();
    EXPECT_TRUE(zov::test::WaitUntil([&] { return written.isFinished(); }, test::kDeadline));
    EXPECT_EQ(readBytes(history_.file()), expected);
}

TEST_F(CallHistoryTest, LoadWaitsForTheAppendsStartedBeforeIt) {
    QFuture<CallHistoryResult> added = history_.add(at(1, QStringLiteral("pending")));
    const CallHistoryResult loaded = await(history_.load());
    EXPECT_EQ(peers(loaded), QStringList{"pending"});
    EXPECT_TRUE(await(added).ok());
}

TEST_F(CallHistoryTest, AnAppendAfterABrokenLineStartsOnALineOfItsOwn) {
    writeHistory("\n" + lineOf(1, QStringLiteral("before")) + "\n" +
                 R"({"peer":"cut off by a crash","incom)");

    const CallHistoryResult added = await(history_.add(at(2, QStringLiteral("after"))));
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(peers(added), (QStringList{"after", "before"}));
}

TEST_F(CallHistoryTest, ALineCutInsideACharacterIsSkippedAndTheRestStaysReadable) {
    // "Zé" cut after the first byte of "é", as a crash or a full disk leaves
    // it, then a stray byte that is never valid UTF-8 on a line of its own.
    const QByteArray whole = lineOf(2, QStringLiteral("Zé"));
    const QByteArray cut = whole.left(whole.indexOf("\xc3\xa9") + 1);
    ASSERT_TRUE(cut.endsWith('\xc3'));
    writeHistory("\n" + lineOf(1, QStringLiteral("before")) + "\n\n" + cut + "\n\xff\n" +
                 lineOf(3, QStringLiteral("áfter")) + "\n");

    EXPECT_EQ(peers(await(history_.load())), (QStringList{"áfter", "before"}));
    const CallHistoryResult added = await(history_.add(at(4, QStringLiteral("new"))));
    ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
    EXPECT_EQ(peers(added), (QStringList{"new", "áfter", "before"}));
}

TEST_F(CallHistoryTest, AFailedAppendDoesNotHoldUpTheNextOne) {
    // A file where the folder should be makes the first append fail.
    const QString blocker = root_.filePath(QStringLiteral("ZOV Zivez"));
    writeBytes(blocker, "not a folder");

    const CallHistoryResult failed = await(history_.add(at(1, QStringLiteral("lost"))));
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().message.isEmpty());

    ASSERT_TRUE(QFile::remove(blocker));
    const CallHistoryResult stored = await(history_.add(at(2, QStringLiteral("kept"))));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(peers(stored), QStringList{"kept"});
}

TEST_F(CallHistoryTest, WaitsForAnotherHoldersLockWithoutBlockingTheEventLoop) {
    ASSERT_TRUE(QDir().mkpath(CallHistory::defaultDirectory()));
    std::optional<test::HeldLock> held(std::in_place, history_.file());

    const QFuture<CallHistoryResult> added = history_.add(at(1, QStringLiteral("late")));
    // The test's own event loop turns while the append is blocked on the lock.
    ASSERT_TRUE(test::waitUntilBlockedOnLock(history_.file()));
    EXPECT_FALSE(added.isFinished());
    EXPECT_EQ(readBytes(history_.file()), QByteArray());

    held.reset();
    EXPECT_EQ(peers(await(added)), QStringList{"late"});
}

}  // namespace
}  // namespace zov
