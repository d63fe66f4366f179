// The saved login in the Credential Manager, through the channel methods the
// UI calls, read back with CredReadW.
#include <windows.h>

#include <wincred.h>

#include <gtest/gtest.h>

#include "credential_replies.h"
#include "sip_channel_handler.h"
#include "wide_text.h"
#include "windows_credential_vault.h"

namespace {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodReply;

class CredentialStoreTest : public testing::Test {
protected:
    void SetUp() override { CredDeleteW(Target().c_str(), CRED_TYPE_GENERIC, 0); }
    void TearDown() override { CredDeleteW(Target().c_str(), CRED_TYPE_GENERIC, 0); }

    static std::wstring Target() {
        std::wstring target;
        host::Utf16FromUtf8(zov::platform::CredentialTarget(), &target);
        return target;
    }

    MethodReply Call(const std::string& method, EncodableValue arguments = {}) {
        MethodReply got;
        bool answered = false;
        uiengine::MethodResult result([&](const MethodReply& reply) {
            got = reply;
            answered = true;
        });
        EXPECT_TRUE(host::HandleCredentialMethod({method, std::move(arguments)}, result, vault_));
        EXPECT_TRUE(answered) << method;
        return got;
    }

    MethodReply Save(const std::string& username, const std::string& password) {
        return Call("saveCredentials",
                    EncodableMap{{"username", username}, {"password", password}});
    }

    static void ExpectNull(const MethodReply& reply) {
        EXPECT_EQ(reply.kind, MethodReply::Kind::kSuccess);
        EXPECT_TRUE(reply.value.IsNull());
    }

    static void ExpectError(const MethodReply& reply, const char* message) {
        EXPECT_EQ(reply.kind, MethodReply::Kind::kError);
        EXPECT_EQ(reply.errorCode, zov::sip_channel::error::kCredentialsCode);
        EXPECT_EQ(reply.errorMessage, message);
        EXPECT_TRUE(reply.errorDetails.IsNull());
    }

    static void ExpectCredential(const MethodReply& reply, const std::string& username,
                                 const std::string& password) {
        ASSERT_EQ(reply.kind, MethodReply::Kind::kSuccess);
        const EncodableMap* map = reply.value.GetIf<EncodableMap>();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(host::StringArgument(reply.value, "username"), username);
        EXPECT_EQ(host::StringArgument(reply.value, "password"), password);
    }

    zov::platform::WindowsCredentialVault vault_{zov::platform::CredentialTarget()};
};

TEST_F(CredentialStoreTest, SavedLoginIsOneGenericCredentialReadBackByteForByte) {
    const std::string password = "s\xC3\xAAnha-\xC3\xA7\xC3\xA3o";
    ExpectNull(Save("2001", password));

    PCREDENTIALW stored = nullptr;
    ASSERT_TRUE(CredReadW(Target().c_str(), CRED_TYPE_GENERIC, 0, &stored));
    EXPECT_EQ(stored->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
    EXPECT_STREQ(stored->TargetName, Target().c_str());
    EXPECT_STREQ(stored->UserName, L"2001");
    EXPECT_EQ(stored->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
    EXPECT_EQ(stored->Flags, 0u);
    EXPECT_EQ(stored->AttributeCount, 0u);
    EXPECT_EQ(stored->Comment, nullptr);
    EXPECT_EQ(stored->TargetAlias, nullptr);
    ASSERT_EQ(stored->CredentialBlobSize, password.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored->CredentialBlob),
                          stored->CredentialBlobSize),
              password);
    CredFree(stored);

    ExpectCredential(Call("readCredentials"), "2001", password);
}

TEST_F(CredentialStoreTest, NothingStoredReadsNullAndDeletesTwice) {
    ExpectNull(Call("readCredentials"));
    ExpectNull(Save("2001", "first"));
    ExpectNull(Call("deleteCredentials"));
    ExpectNull(Call("deleteCredentials"));
    ExpectNull(Call("readCredentials"));
    PCREDENTIALW stored = nullptr;
    EXPECT_FALSE(CredReadW(Target().c_str(), CRED_TYPE_GENERIC, 0, &stored));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
}

TEST_F(CredentialStoreTest, SavingAgainReplacesTheOnlyCredential) {
    ExpectNull(Save("2001", "first"));
    ExpectNull(Save("2002", "second"));
    ExpectCredential(Call("readCredentials"), "2002", "second");

    DWORD count = 0;
    PCREDENTIALW* all = nullptr;
    ASSERT_TRUE(CredEnumerateW(Target().c_str(), 0, &count, &all));
    EXPECT_EQ(count, 1u);
    CredFree(all);
}

TEST_F(CredentialStoreTest, PasswordSizeCountsUtf8BytesUpTo2560) {
    const std::string twoByteLetter = "\xC3\xA9";
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    struct SizeCase {
        const char* name;
        std::string username;
        std::string password;
        bool accepted;
    };
    const SizeCase cases[] = {
        {"2560 bytes", "2001", std::string(2560, 'x'), true},
        {"1000 two-byte letters", "2001", repeat(twoByteLetter, 1000), true},
        {"2561 bytes", "2001", std::string(2561, 'y'), false},
        {"1300 two-byte letters", "2001", repeat(twoByteLetter, 1300), false},
        {"empty password", "2001", "", false},
        {"empty user name", "", "secret", false},
    };
    ExpectNull(Save("1000", "kept"));
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MethodReply reply = Save(c.username, c.password);
        if (c.accepted) {
            ExpectNull(reply);
            ExpectCredential(Call("readCredentials"), c.username, c.password);
            ExpectNull(Save("1000", "kept"));
        } else {
            ExpectError(reply, zov::sip_channel::error::kCredentialSizeRefused);
            ExpectCredential(Call("readCredentials"), "1000", "kept");
        }
    }
}

TEST_F(CredentialStoreTest, MissingOrNonTextEntriesCountAsEmpty) {
    ExpectError(Call("saveCredentials", EncodableMap{{"password", std::string("secret")}}),
                zov::sip_channel::error::kCredentialSizeRefused);
    ExpectError(Call("saveCredentials",
                     EncodableMap{{"username", int32_t{2001}}, {"password", std::string("x")}}),
                zov::sip_channel::error::kCredentialSizeRefused);
    ExpectError(Call("saveCredentials"), zov::sip_channel::error::kCredentialSizeRefused);
    ExpectNull(Call("readCredentials"));
}

TEST_F(CredentialStoreTest, StoredCredentialWithoutUserOrPasswordReadsNull) {
    std::wstring target = Target();
    BYTE secret[] = {'p', 'w'};
    for (bool withUser : {false, true}) {
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target.data();
        wchar_t user[] = L"2001";
        credential.UserName = withUser ? user : nullptr;
        credential.CredentialBlobSize = withUser ? 0 : sizeof(secret);
        credential.CredentialBlob = withUser ? nullptr : secret;
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        ASSERT_TRUE(CredWriteW(&credential, 0));
        ExpectNull(Call("readCredentials"));
    }
}

TEST_F(CredentialStoreTest, OtherMethodsAreLeftToTheRestOfTheHandler) {
    bool answered = false;
    uiengine::MethodResult result([&](const MethodReply&) { answered = true; });
    for (const char* method : {"ReadCredentials", "initialize", "readcredentials"}) {
        EXPECT_FALSE(host::HandleCredentialMethod({method, {}}, result, vault_)) << method;
    }
    EXPECT_FALSE(answered);
}

}  // namespace
