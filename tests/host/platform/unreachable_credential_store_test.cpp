// The credential methods when no Secret Service answers: run through
// with_secret_session.sh no-bus (no session bus at all) and stalled (a bus
// whose Secret Service is started but never answers).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "credential_replies.h"
#include "credential_test_support.h"
#include "secret_service_vault.h"

namespace zov::platform {
namespace {

TEST(UnreachableCredentialStoreTest, EveryMethodRepliesItsErrorWithoutHanging) {
    // Left to D-Bus, a stalled service holds each call for 25 s or more; the
    // margin over the vault's own budget only absorbs a slow machine.
    const auto limit = kSecretServiceBudget + std::chrono::seconds(10);
    const struct {
        const char* method;
        std::function<CredentialReply()> call;
        const char* message;
    } cases[] = {
        {"readCredentials", [] { return ReadCredentialsReply(); },
         sip_channel::error::kCredentialReadFailed},
        {"saveCredentials", [] { return SaveCredentialsReply("1001", "secret"); },
         sip_channel::error::kCredentialSaveFailed},
        {"deleteCredentials", [] { return DeleteCredentialsReply(); },
         sip_channel::error::kCredentialDeleteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(IsError(c.call(), c.message));
        EXPECT_LT(std::chrono::steady_clock::now() - start, limit);
    }
}

}  // namespace
}  // namespace zov::platform
