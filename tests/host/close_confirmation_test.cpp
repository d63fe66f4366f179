#include "close_confirmation.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Every state that shows a call panel asks; no call, or a failed one, does
// not. In a transfer the first party waits on hold whatever the consulted
// call does, so any phase but idle asks.
TEST(CloseConfirmationTest, AskedWhileACallWouldEndWithTheProgram) {
    using C = CallState;
    using P = TransferPhase;
    const struct {
        CallState call;
        TransferPhase phase;
        bool asks;
    } cases[] = {
        {C::None, P::Idle, false},
        {C::End, P::Idle, false},
        {C::Released, P::Idle, false},
        {C::Error, P::Idle, false},
        {C::IncomingReceived, P::Idle, true},
        {C::OutgoingInit, P::Idle, true},
        {C::OutgoingRinging, P::Idle, true},
        {C::StreamsRunning, P::Idle, true},
        {C::Paused, P::Idle, true},
        {C::PausedByRemote, P::Idle, true},
        {C::Paused, P::Pausing, true},
        {C::OutgoingProgress, P::Consulting, true},
        {C::Error, P::Consulting, true},
        {C::StreamsRunning, P::ConsultReady, true},
        {C::StreamsRunning, P::Transferring, true},
        {C::Released, P::Finishing, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloseNeedsConfirmation(c.call, c.phase), c.asks)
            << static_cast<int32_t>(c.call) << " in phase " << static_cast<int32_t>(c.phase);
    }
    EXPECT_FALSE(CloseNeedsConfirmation()) << "a stopped engine has no call";
}

}  // namespace
}  // namespace host
