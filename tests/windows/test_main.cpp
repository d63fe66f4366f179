// Every wait of the Win32 tests dispatches this thread's window messages.
#include <gtest/gtest.h>

#include "message_pump.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const wintest::MessagesBetweenPolls messages;
    return RUN_ALL_TESTS();
}
