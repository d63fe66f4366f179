// Shared set-up of the engine tests: every test starts from a stopped engine
// with empty outboxes, whatever the previous test left behind.
#pragma once

#include <gtest/gtest.h>

#include "engine_clock.h"
#include "engine_state.h"
#include "finished_call.h"
#include "zov_sip.h"

namespace zov::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override {
        zov_sip_stop();
        Clear();
    }
    static void Clear() {
        zov_sip_stop();
        zov_sip_take_call_error();
        take_finished_calls();
        set_engine_clock_for_testing(nullptr);
    }
};

}  // namespace zov::test
