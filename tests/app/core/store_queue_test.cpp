#include "store_task.h"
#include "store_test_support.h"

#include <QList>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace zov {
namespace {

using test::await;

// The history runs its loads and appends through this queue; one that throws
// must answer its own caller and leave the queue working.
TEST(StoreQueueTest, AThrowFailsOnlyItsOwnOperationAndTheNextOnesRun) {
    StoreQueue queue;
    QList<int> ran;  // touched by one pool thread at a time, in queue order
    const auto step = [&ran](int n) {
        return std::function<StoreResult<int>()>([&ran, n] {
            ran.append(n);
            return StoreResult<int>(n);
        });
    };
    const QFuture<StoreResult<int>> first = queue.enqueue(step(1));
    const QFuture<StoreResult<int>> allocation =
        queue.enqueue<int>([]() -> StoreResult<int> { throw std::bad_alloc(); });
    const QFuture<StoreResult<int>> other = queue.enqueue<int>([]() -> StoreResult<int> {
        throw 42;  // not even an exception type
    });
    const QFuture<StoreResult<int>> last = queue.enqueue(step(4));

    EXPECT_EQ(await(first).value(), 1);
    const StoreResult<int> failed = await(allocation);
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().message.isEmpty());
    EXPECT_FALSE(await(other).ok());
    const StoreResult<int> after = await(last);
    ASSERT_TRUE(after.ok()) << after.error().message.toStdString();
    EXPECT_EQ(after.value(), 4);
    EXPECT_EQ(ran, (QList<int>{1, 4}));
}

}  // namespace
}  // namespace zov
