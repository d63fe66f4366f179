// The start of every test of the host's notifications against the provider.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "kamailio_server.h"
#include "sip_peer.h"
#include "zov_sip.h"

namespace zov::test {

// The engine started afresh and registered as 1001, and a peer registered
// as 1002 to call it: the start of every test of the host's notifications.
inline void RegisterEngineAndCaller(std::unique_ptr<SipPeer>& caller) {
    zov_sip_stop();
    ASSERT_EQ(zov_sip_start(), 0);
    ASSERT_EQ(zov_sip_register(kExt1001.user, kExt1001.password), 0);
    ASSERT_TRUE(WaitUntil([] { return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK; }));
    caller = std::make_unique<SipPeer>(kExt1002.user, kExt1002.password);
    ASSERT_TRUE(WaitUntil([&] { return caller->Registered(); }));
}

}  // namespace zov::test
