// Every provider test program shares one Kamailio, started before the first
// test and stopped after the last.
#include <gtest/gtest.h>

#include "kamailio_server.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new zov::test::KamailioEnvironment);
    return RUN_ALL_TESTS();
}
