/*
 * Checks that call history and contacts survive several processes working on the same files. The
 * tests start this very program again as child processes, let them append, save or exit, and then
 * read the files back in the parent. startChild and expectSucceeded serve children that run to
 * their end, while the kill and exit tests stop or time the child themselves. A child must be gone
 * before its files are read, or the counts would be taken too early.
 */
#include "call_history.h"
#include "contact_book.h"
#include "store_paths.h"
#include "store_pool.h"
#include "store_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

using test::await;

// The child's stderr goes straight to the test's own, while its stdout stays readable through the
// returned QProcess. EXPECT is used because ASSERT cannot leave a function that returns a value.
std::unique_ptr<QProcess> startChild(const QString& mode, const QStringList& rest) {
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), test::childArguments(mode, rest));
    EXPECT_TRUE(child->waitForStarted());
    return child;
}

void expectSucceeded(QProcess& child) {
    // Each call allows 4 × 60 s = 240 s, counted from its own start.
    const QDeadlineTimer deadline(test::kDeadline * 4);
    EXPECT_TRUE(child.waitForFinished(int(deadline.remainingTime()))) << "child still running";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

using StoreProcessTest = test::StoreTest;

TEST_F(StoreProcessTest, TwoProcessesAppendingLoseNoRecord) {
    constexpr int kEach = 1000;
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* tag : {"a", "b"}) {
        children.push_back(startChild("history-append", {"1001", tag, QString::number(kEach)}));
    }
    // Waiting only after both have started lets the children overlap; waiting inside the loop
    // above would run them one after the other, with no contention.
    for (auto& child : children) expectSucceeded(*child);

    // Each line whole, and each child's records in its call order.
    CallHistory history(QStringLiteral("1001"));
    QMap<QString, int> next{{"a", 0}, {"b", 0}};
    for (const QByteArray& line : test::readBytes(history.file()).split('\n')) {
        if (line.isEmpty()) continue;
        // A line that is not whole JSON yields an empty peer and so a tag that next does not hold.
        // For "a-17" the tag is "a" and next["a"] must be 17, so a lost, repeated or swapped
        // record breaks the match.
        const QString peer = QJsonDocument::fromJson(line).object().value("peer").toString();
        const QString tag = peer.section('-', 0, 0);
        ASSERT_TRUE(next.contains(tag)) << "broken line: " << line.toStdString();
        EXPECT_EQ(peer, QStringLiteral("%1-%2").arg(tag).arg(next[tag]));
        ++next[tag];
    }
    EXPECT_EQ(next, (QMap<QString, int>{{"a", kEach}, {"b", kEach}}));

    const CallHistoryResult loaded = await(history.load());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().size(), 2 * kEach);
}

TEST_F(StoreProcessTest, AWriterKilledMidAppendLeavesEveryEarlierRecordReadable) {
    constexpr int kBeforeKill = 30;
    const auto child = startChild("history-append-forever", {"1001"});
    QSet<QString> acknowledged;
    const QDeadlineTimer deadline(test::kDeadline);
    while (acknowledged.size() < kBeforeKill && !deadline.hasExpired()) {
        // Lines already buffered are taken first, because waitForReadyRead waits for new output. A
        // line holding 7 acknowledges the record "killed-7".
        if (!child->canReadLine() && !child->waitForReadyRead(int(deadline.remainingTime()))) break;
        while (child->canReadLine()) {
            acknowledged << QStringLiteral("killed-%1").arg(child->readLine().trimmed().toInt());
        }
    }
    // Killed before the count is asserted, so a child that was too slow is stopped as well.
    child->kill();
    ASSERT_TRUE(child->waitForFinished(int(test::kDeadline.count() * 1000)));
    ASSERT_GE(acknowledged.size(), kBeforeKill);

    CallHistory history(QStringLiteral("1001"));
    const CallRecord after{QStringLiteral("after"), false, false, QDateTime::currentDateTime(),
                           std::chrono::seconds(1)};
    // The kill can land in the middle of an append; one more record must still go in, and the
    // result lists the records to check.
    const CallHistoryResult added = await(history.add(after));
    ASSERT_TRUE(added.ok());
    QSet<QString> readable;
    for (const CallRecord& record : added.value()) readable << record.peer;
    // This is set containment: records whose acknowledgement was not read before the kill may be
    // present too.
    EXPECT_TRUE(readable.contains(acknowledged));
    EXPECT_TRUE(readable.contains(QStringLiteral("after")));
}

TEST_F(StoreProcessTest, TwoProcessesChangingContactsLoseNoChange) {
    constexpr int kEach = 100;
    const QStringList tags{"a", "b"};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& tag : tags) {
        children.push_back(startChild("contacts-save", {"1001", tag, QString::number(kEach)}));
    }
    for (auto& child : children) expectSucceeded(*child);

    const ContactsResult loaded = await(ContactBook(QStringLiteral("1001")).load());
    ASSERT_TRUE(loaded.ok());
    QSet<QString> names;
    for (const Contact& contact : loaded.value()) names << contact.name;
    // The set of names hides duplicates; the list's size, 2 × 100 = 200, does not.
    EXPECT_EQ(loaded.value().size(), 2 * kEach);
    for (const QString& tag : tags) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_TRUE(names.contains(QStringLiteral("%1-%2").arg(tag).arg(i)));
        }
    }
}

TEST_F(StoreProcessTest, ExitWaitsBoundedlyForWritesHeldUpByAnotherProcess) {
    // The extension's files, locked by this process while the child exits.
    const QString extension = QStringLiteral("7321");
    const CallHistory history(extension);
    const ContactBook book(extension);
    // HeldLock creates a missing file but not its folder, so the folders come first.
    ASSERT_TRUE(QDir().mkpath(CallHistory::defaultDirectory()));
    ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
    const test::HeldLock historyLock(history.file());
    const test::HeldLock contactsLock(book.file() + QStringLiteral(".lock"));

    // Not started through startChild, whose forwarded stderr would leave nothing for
    // readAllStandardError below.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                test::childArguments(QStringLiteral("exit-with-writes-pending"), {extension}));
    ASSERT_TRUE(child.waitForStarted());
    const bool exited =
        child.waitForFinished(int(std::chrono::milliseconds(kStoreExitWait).count()) + 15'000);
    if (!exited) child.kill();
    ASSERT_TRUE(exited) << "the child hung at exit";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);

    const QString report = QString::fromUtf8(child.readAllStandardError());
    EXPECT_TRUE(report.contains(QStringLiteral("2 alteração(ões)"))) << report.toStdString();
    for (const QString& personal :
         {extension, encodedFileStem(extension), QStringLiteral("pending"), root_.path()}) {
        EXPECT_FALSE(report.contains(personal)) << report.toStdString();
    }
    // Reading closes a descriptor of the locked file, which drops this process's POSIX lock on it,
    // so it has to come after the child's exit.
    EXPECT_EQ(test::readBytes(history.file()), QByteArray()) << "nothing was written";
}

}  // namespace
}  // namespace zov
