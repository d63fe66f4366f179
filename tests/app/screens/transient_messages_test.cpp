/*
 * Steps the manual clock through the message queue, where one text shows at a time and the next
 * takes its place.
 */
#include "screen_fixture.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

TEST_F(ScreenTest, MessagesQueueAndShowFourSecondsEach) {
    TransientMessages& bar = TransientMessages::instance();
    ASSERT_TRUE(bar.text().isEmpty());
    bar.show(QStringLiteral("primeira"));
    bar.show(QStringLiteral("segunda"));
    EXPECT_EQ(bar.text(), QStringLiteral("primeira"));
    // 3999 ms stays one short of the limit; the next step lands on 4000, where the second message
    // starts its own four seconds.
    clock_.advance(3999ms);
    EXPECT_EQ(bar.text(), QStringLiteral("primeira"));
    clock_.advance(1ms);
    EXPECT_EQ(bar.text(), QStringLiteral("segunda"));
    clock_.advance(4s);
    EXPECT_TRUE(bar.text().isEmpty());

    // After a quiet spell the next message shows at once.
    bar.show(QStringLiteral("terceira"));
    EXPECT_EQ(bar.text(), QStringLiteral("terceira"));
    clock_.advance(4s);
    EXPECT_TRUE(bar.text().isEmpty());
}

}  // namespace
}  // namespace zov::test
