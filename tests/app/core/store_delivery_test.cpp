#include "call_history.h"
#include "contact_book.h"
#include "store_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zov {
namespace {

// A screen ties each result to itself: the result reaches it on its own
// thread while it exists, and is dropped once it is gone.
class StoreDeliveryTest : public test::StoreTest {
protected:
    // `lockedFile` is the file the operation locks; holding it keeps the
    // result back until the receiver is gone. A continuation attached to a
    // result that is already there runs at once, while the receiver lives.
    template <typename T>
    void expectDelivery(const std::function<QFuture<StoreResult<T>>()>& operation,
                        const QString& lockedFile) {
        QObject receiver;
        QThread* deliveredOn = nullptr;
        const QFuture<void> delivered =
            operation().then(&receiver, [&](const StoreResult<T>& result) {
                EXPECT_TRUE(result.ok());
                deliveredOn = QThread::currentThread();
            });
        ASSERT_TRUE(zov::test::WaitUntil([&] { return delivered.isFinished(); }, test::kDeadline));
        EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());

        std::optional<test::HeldLock> held(std::in_place, lockedFile);
        auto gone = std::make_unique<QObject>();
        bool ran = false;
        const QFuture<void> dropped =
            operation().then(gone.get(), [&ran](const StoreResult<T>&) { ran = true; });
        gone.reset();
        held.reset();
        ASSERT_TRUE(zov::test::WaitUntil([&] { return dropped.isFinished(); }, test::kDeadline));
        EXPECT_TRUE(dropped.isCanceled());
        EXPECT_FALSE(ran);
    }
};

TEST_F(StoreDeliveryTest, CallHistoryResultsFollowTheirReceiver) {
    CallHistory history(QStringLiteral("1001"));
    const CallRecord record{QStringLiteral("p"), true, true, QDateTime::currentDateTime(),
                            std::chrono::seconds(1)};
    expectDelivery<QList<CallRecord>>([&] { return history.add(record); }, history.file());
}

TEST_F(StoreDeliveryTest, ContactBookResultsFollowTheirReceiver) {
    ContactBook book(QStringLiteral("1001"));
    ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
    expectDelivery<QList<Contact>>([&] { return book.save(std::nullopt, "Ana", "1"); },
                                   book.file() + ".lock");
}

}  // namespace
}  // namespace zov
