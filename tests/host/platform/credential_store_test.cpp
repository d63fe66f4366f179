// The credential methods against a real Secret Service: run through
// with_secret_session.sh keyring, which gives each run a fresh keyring.
#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "credential_replies.h"
#include "credential_test_support.h"
#include "keyring_probe.h"
#include "secret_service_vault.h"

namespace zov::platform {
namespace {

// Counts pieces, not bytes: "é" takes two bytes in UTF-8, so 1300 of them make 2600 bytes.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The tests of one run share a keyring, so each one deletes its login at the end and the next
// starts with nothing saved. That deletion must succeed even after a test that saved nothing.
class CredentialStoreTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(IsNull(DeleteCredentialsReply())); }

    const std::string target_ = CredentialTarget();
};

TEST_F(CredentialStoreTest, ReadWithNothingSavedRepliesNull) {
    EXPECT_TRUE(IsNull(ReadCredentialsReply()));
}

TEST_F(CredentialStoreTest, SavedCredentialsReadBackByteForByte) {
    // The text with a zero byte in it needs its length spelled out (3 + 1 + 6 = 10), or the string
    // would end at "nul". 2560 bytes is the longest password accepted.
    const struct {
        std::string username;
        std::string password;
    } cases[] = {
        {"1001", "Sênha-çãõ ÀÉÎ"},
        {"José", "\xF0\x9F\x94\x91 chave"},
        {"1002", std::string("nul\0inside", 10)},
        {"1003", Repeat("x", 2560)},
    };
    // Nothing is deleted between the cases, so each save also has to replace the login of the case
    // before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username);
        ASSERT_TRUE(IsNull(SaveCredentialsReply(c.username, c.password)));
        EXPECT_TRUE(IsCredential(ReadCredentialsReply(), c.username, c.password));
    }
}

TEST_F(CredentialStoreTest, PasswordLimitCountsUtf8BytesAndRefusalKeepsWhatWasStored) {
    // The two-byte letters tell bytes from characters: 1000 of them are 2000 bytes and fit, while
    // 1300 are 2600 bytes and are refused, although 1300 characters would be under the limit.
    const struct {
        const char* name;
        std::string password;
        bool accepted;
    } cases[] = {
        {"2560 bytes", Repeat("a", 2560), true},
        {"2561 bytes", Repeat("a", 2561), false},
        {"empty", "", false},
        {"1000 two-byte letters", Repeat("é", 1000), true},
        {"1300 two-byte letters", Repeat("é", 1300), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every case a known login to start from, which a refused save must leave readable.
        ASSERT_TRUE(IsNull(SaveCredentialsReply("1001", "before")));
        const CredentialReply reply = SaveCredentialsReply("1001", c.password);
        if (c.accepted) {
            EXPECT_TRUE(IsNull(reply));
            EXPECT_TRUE(IsCredential(ReadCredentialsReply(), "1001", c.password));
        } else {
            EXPECT_TRUE(IsError(reply, sip_channel::error::kCredentialSizeRefused));
            EXPECT_TRUE(IsCredential(ReadCredentialsReply(), "1001", "before"));
        }
    }
}

TEST_F(CredentialStoreTest, MissingUsernameIsRefusedAndNothingIsWritten) {
    EXPECT_TRUE(
        IsError(SaveCredentialsReply("", "secret"), sip_channel::error::kCredentialSizeRefused));
    EXPECT_TRUE(IsNull(ReadCredentialsReply()));
    // The null reply alone would not prove this, since a read also replies null for an item that
    // lacks its user. Counting in the keyring itself does.
    EXPECT_EQ(keyring_probe::ItemCount(target_), 0);
}

TEST_F(CredentialStoreTest, SavingAgainKeepsOnlyTheLatestItem) {
    ASSERT_TRUE(IsNull(SaveCredentialsReply("1001", "first")));
    ASSERT_TRUE(IsNull(SaveCredentialsReply("1002", "second")));
    EXPECT_TRUE(IsCredential(ReadCredentialsReply(), "1002", "second"));
    EXPECT_EQ(keyring_probe::ItemCount(target_), 1);

    // The same user this time, so only the secret differs from the item already there; the save
    // before it changed the user as well.
    ASSERT_TRUE(IsNull(SaveCredentialsReply("1002", "third")));
    EXPECT_TRUE(IsCredential(ReadCredentialsReply(), "1002", "third"));
    EXPECT_EQ(keyring_probe::ItemCount(target_), 1);
}

TEST_F(CredentialStoreTest, SavingRemovesItemsOtherProgramsLeftForTheTarget) {
    keyring_probe::StoreForeignItem(target_, "2001", "old-a");
    keyring_probe::StoreForeignItem(target_, "2002", "old-b");
    // Makes sure the probe left two separate items, so that the count of 1 below shows a removal.
    ASSERT_EQ(keyring_probe::ItemCount(target_), 2);

    ASSERT_TRUE(IsNull(SaveCredentialsReply("1001", "mine")));
    EXPECT_EQ(keyring_probe::ItemCount(target_), 1);
    EXPECT_TRUE(IsCredential(ReadCredentialsReply(), "1001", "mine"));
}

TEST_F(CredentialStoreTest, DeletingTwiceSucceedsBothTimes) {
    ASSERT_TRUE(IsNull(SaveCredentialsReply("1001", "secret")));
    EXPECT_TRUE(IsNull(DeleteCredentialsReply()));
    EXPECT_TRUE(IsNull(ReadCredentialsReply()));
    EXPECT_EQ(keyring_probe::ItemCount(target_), 0);
    EXPECT_TRUE(IsNull(DeleteCredentialsReply()));
}

TEST_F(CredentialStoreTest, ItemLackingUserOrPasswordReadsAsNull) {
    keyring_probe::StoreForeignItem(target_, std::nullopt, "secret");
    EXPECT_TRUE(IsNull(ReadCredentialsReply()));
    // Keeps the two halves apart: the next read should meet only the item stored after this.
    ASSERT_TRUE(IsNull(DeleteCredentialsReply()));

    keyring_probe::StoreForeignItem(target_, "1001", "");
    EXPECT_TRUE(IsNull(ReadCredentialsReply()));
}

// The target is built from the product's name; the logins users saved are
// under this one, and a renamed product must still find them.
TEST_F(CredentialStoreTest, ALoginSavedUnderTheTargetUsersHaveReadsBack) {
    // The target is written out instead of taken from target_, which would follow a change in
    // CredentialTarget() and let the test pass while saved logins were lost.
    keyring_probe::StoreForeignItem(std::string("ZOV Zivez/SIP/") + zov::kSipDomain, "1001",
                                    "saved before");
    EXPECT_TRUE(IsCredential(ReadCredentialsReply(), "1001", "saved before"));
}

TEST_F(CredentialStoreTest, OtherTargetsAreLeftAlone) {
    // Differs from the usual target only in its last part, so matching on the common beginning
    // would be noticed.
    const std::string other = "ZOV Zivez/SIP/other.example";
    keyring_probe::StoreForeignItem(other, "9999", "not ours");

    ASSERT_TRUE(IsNull(SaveCredentialsReply("1001", "secret")));
    ASSERT_TRUE(IsNull(DeleteCredentialsReply()));
    // Counted after both a save and a delete, because each of them removes items of its own
    // target.
    EXPECT_EQ(keyring_probe::ItemCount(other), 1);

    // A vault bound to the other target reads the item and then deletes it. TearDown would leave
    // it behind, as the count above shows for a delete without that vault.
    SecretServiceVault otherVault(other);
    EXPECT_TRUE(IsCredential(ReadCredentialsReply(otherVault), "9999", "not ours"));
    EXPECT_TRUE(IsNull(DeleteCredentialsReply(otherVault)));
}

TEST_F(CredentialStoreTest, FailedSaveKeepsThePreviousCredential) {
    ASSERT_TRUE(IsNull(SaveCredentialsReply("1001", "old")));
    {
        // Lives only inside this block, so the default collection is back before the count and
        // TearDown. The old login must still be readable while storing is impossible: a save that
        // removed the old item before storing the new one would fail here.
        keyring_probe::DefaultCollectionHidden nowhereToStore;
        EXPECT_TRUE(IsError(SaveCredentialsReply("1002", "new"),
                            sip_channel::error::kCredentialSaveFailed));
        EXPECT_TRUE(IsCredential(ReadCredentialsReply(), "1001", "old"));
    }
    EXPECT_EQ(keyring_probe::ItemCount(target_), 1);
}

}  // namespace
}  // namespace zov::platform
