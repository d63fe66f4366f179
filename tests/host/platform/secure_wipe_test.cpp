/*
 * Checks that wiping a string empties it and zeroes its full capacity, not just its current
 * length.
 */
#include "secure_wipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zov::platform {
namespace {

TEST(SecureWipeTest, ZeroesTheWholeBufferIncludingTheTailOfAnEarlierLongerValue) {
    std::string password(100, 's');
    password.resize(10);  // the other 90 bytes stay in the buffer
    const char* buffer = password.data();
    const std::size_t capacity = password.capacity();

    WipeString(password);

    EXPECT_TRUE(password.empty());
    // Must hold before the scan below, which would otherwise read a buffer the string no longer
    // owns.
    ASSERT_EQ(password.data(), buffer);
    EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == 0; }));
}

}  // namespace
}  // namespace zov::platform
