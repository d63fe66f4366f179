// Engine tests against the real provider on loopback: the engine registers as
// 1001, liblinphone peers play the other extensions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine_fixture.h"
#include "kamailio_server.h"
#include "sip_peer.h"
#include "wait_until.h"

namespace zov::test {

class ProviderTest : public EngineTest {
protected:
    // Starts the engine and registers it as 1001.
    void StartRegistered() {
        ASSERT_EQ(zov_sip_start(), 0);
        ASSERT_EQ(zov_sip_register(kExt1001.user, kExt1001.password), 0);
        ASSERT_TRUE(WaitUntil([] {
            return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK;
        })) << "registration state "
            << zov_sip_registration_state();
    }

    SipPeer& AddPeer(const TestExtension& extension) {
        peers_.push_back(std::make_unique<SipPeer>(extension.user, extension.password));
        SipPeer& peer = *peers_.back();
        EXPECT_TRUE(WaitUntil([&] { return peer.Registered(); })) << "peer " << extension.user;
        return peer;
    }

    static bool WaitForCallState(std::initializer_list<int> states,
                                 std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        const std::set<int> wanted(states);
        return WaitUntil([&] { return wanted.count(zov_sip_call_state()) > 0; }, deadline);
    }

    static bool WaitForPhase(int phase) {
        return WaitUntil([&] { return zov_sip_transfer_phase() == phase; });
    }

    // Waits until the engine has no call and hands out its finished calls.
    static std::vector<FinishedCall> WaitForNoCallAndTakeRecords(size_t expected) {
        std::vector<FinishedCall> records;
        WaitUntil([&] {
            for (auto& record : take_finished_calls()) records.push_back(std::move(record));
            return zov_sip_call_state() == ZOV_SIP_CALL_NONE && records.size() >= expected;
        });
        return records;
    }

    // Places a call from the engine to `peer`, which answers.
    void ConnectTo(SipPeer& peer) {
        peer.SetAutoAnswer(true);
        ASSERT_EQ(zov_sip_call(peer.user().c_str()), 0);
        ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
        ASSERT_TRUE(WaitUntil([&] { return peer.State() == LinphoneCallStateStreamsRunning; }));
        peer.SetAutoAnswer(false);
    }

    void TearDown() override {
        zov_sip_stop();
        peers_.clear();
        EngineTest::TearDown();
    }

    // Every wait runs the engine's main loop, as the host's timer does.
    const PollStep engineIteration_{zov_sip_iterate};
    std::vector<std::unique_ptr<SipPeer>> peers_;
};

inline bool Talking(int state) {
    return state == LinphoneCallStateConnected || state == LinphoneCallStateStreamsRunning;
}

}  // namespace zov::test
