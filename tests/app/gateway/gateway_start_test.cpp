#include "await.h"
#include "gateway_fixture.h"

namespace zov::test {
namespace {

// Runs in a process of its own (see CMakeLists.txt): the one gateway is seen
// here before anything else has touched it.
using SipGatewayStartTest = GatewayTest;

TEST_F(SipGatewayStartTest, StartsOfflineWithNoCallAndConnectsOnRegister) {
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Offline);
    EXPECT_EQ(gateway().callState().value(), (CurrentCall{SipCallState::Idle, ""}));
    (void)gateway().registerExtension("1001", "senha");
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Connecting);
    EXPECT_EQ(&SipGateway::instance(), &gateway()) << "one instance";
}

}  // namespace
}  // namespace zov::test
