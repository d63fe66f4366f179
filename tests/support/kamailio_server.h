#pragma once

// The SIP provider every provider test talks to: Kamailio with the fixture
// config on kProviderHost:kProviderPort, knowing the extensions below. One instance per
// test program; ctest serialises the programs that use it (RESOURCE_LOCK
// sip_provider, see zov_add_provider_test).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "build_settings.h"

namespace zov::test {

struct TestExtension {
    const char* user;
    const char* password;
};

// The extensions the provider knows, with their passwords.
inline constexpr TestExtension kExt1001{"1001", "senha1001"};
inline constexpr TestExtension kExt1002{"1002", "senha1002"};
inline constexpr TestExtension kExt1003{"1003", "senha1003"};
inline constexpr TestExtension kExt1004{"1004", "senha1004"};
inline constexpr TestExtension kExt1005{"1005", "senha1005"};
inline constexpr TestExtension kExt1006{"1006", "senha1006"};

// The provider is where the softphone registers; tests talk to loopback only.
inline constexpr const char* kProviderHost = zov::kSipDomain;
inline constexpr int kProviderPort = zov::kSipPort;
static_assert(std::string_view(zov::kSipDomain).starts_with("127."),
              "the tests' provider must be on a loopback address");
// Numbers starting with 9 go to a SIPp peer on 127.0.0.1:5070.
inline constexpr char kBusyPrefixDestination[] = "9486";

class KamailioServer {
public:
    // Starts Kamailio on the provider's port with the fixture config and a fresh
    // runtime folder, and waits (with a deadline) until it answers an OPTIONS.
    // Returns an empty string on success (also when this process already
    // started it), otherwise what went wrong.
    //
    // Kamailio is told to die with the thread that calls Start, so a test
    // program that crashes leaves no provider holding the port; call it from
    // the main thread (as KamailioEnvironment does).
    static std::string Start();
    // SIGTERM, wait for Kamailio and its workers to exit, remove the runtime
    // folder. Does nothing when it is not running.
    static void Stop();
};

// Starts Kamailio before the first test and stops it after the last. When it
// cannot start, the whole program fails with the reason and runs no test.
class KamailioEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace zov::test
