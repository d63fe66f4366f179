// The saved login's password crosses the channel in "saveCredentials",
// "register" and the reply of "readCredentials". Every heap block that held a
// copy of it on the way must be overwritten before it is freed: this program
// replaces the global operator delete and looks into each block freed while a
// call is under way.
#include <gtest/gtest.h>
#include <malloc.h>
#include <string.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "binary_messenger.h"
#include "channel_contract.h"
#include "method_channel.h"
#include "qt_events.h"
#include "sip_channel_handler.h"
#include "zov_sip.h"

namespace {

// Long enough to live on the heap, and short enough to sit inside a string
// object itself, which then lies in whatever heap block holds that object.
const char* const kPasswords[] = {"Senha-Longa-Que-Nao-Cabe-Na-String-ZOV-7731", "curta#9x7Q"};

std::atomic<bool> gWatching{false};
std::atomic<int> gUnwipedFrees{0};

void Inspect(void* block) noexcept {
    if (block == nullptr || !gWatching.load(std::memory_order_relaxed)) return;
    const std::size_t size = malloc_usable_size(block);
    for (const char* password : kPasswords) {
        if (memmem(block, size, password, strlen(password)) != nullptr) {
            gUnwipedFrees.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

}  // namespace

void operator delete(void* block) noexcept {
    Inspect(block);
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Inspect(block);
    std::free(block);
}
void operator delete[](void* block) noexcept {
    Inspect(block);
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Inspect(block);
    std::free(block);
}

namespace host {
namespace {

using uiengine::ByteBuffer;
using uiengine::EncodableMap;
using uiengine::EncodableValue;

class MemoryVault : public zov::platform::CredentialVault {
public:
    zov::platform::VaultStatus Read(zov::platform::StoredCredential* found) override {
        found->username = username;
        found->password = password;
        return zov::platform::VaultStatus::Ok;
    }
    zov::platform::VaultStatus Write(const std::string& user, const std::string& secret) override {
        username = user;
        // Assigned into room that is already large enough: the vault's own
        // copy is not what this test looks at.
        password.assign(secret);
        return zov::platform::VaultStatus::Ok;
    }
    zov::platform::VaultStatus Delete() override { return zov::platform::VaultStatus::Ok; }

    std::string username;
    std::string password = std::string(64, ' ');
};

ByteBuffer EncodedCall(const char* method, const char* password) {
    EncodableValue arguments = EncodableMap{{"username", "1001"}, {"password", password}};
    ByteBuffer bytes = uiengine::EncodeMethodCall(uiengine::MethodCall{method, arguments});
    arguments.WipeTexts();
    return bytes;
}

bool Holds(const ByteBuffer& bytes, const char* password) {
    return memmem(bytes.data(), bytes.size(), password, strlen(password)) != nullptr;
}

TEST(PasswordCopiesTest, EveryCopyOnTheHostsSideIsOverwrittenBeforeItIsFreed) {
    zov_sip_stop();
    MemoryVault vault;
    RegistrationState lastRegistration = RegistrationState::None;
    SipHandlerContext context;
    context.lastRegistrationState = &lastRegistration;
    context.credentials = &vault;
    uiengine::Messenger messenger;
    uiengine::MethodChannel channel(&messenger.HostSide(), zov::sip_channel::kChannelName);
    channel.SetMethodCallHandler([&context](const uiengine::MethodCall& call,
                                            std::unique_ptr<uiengine::MethodResult> result) {
        HandleSipCall(context, call, std::move(result));
    });

    for (const char* password : kPasswords) {
        SCOPED_TRACE(strlen(password));
        // Made before watching starts: the UI's own copies are not the host's.
        ByteBuffer save = EncodedCall("saveCredentials", password);
        ByteBuffer reg = EncodedCall("register", password);
        ByteBuffer read = uiengine::EncodeMethodCall({"readCredentials", {}});
        int replies = 0;
        bool readReplyHeldIt = false;

        gUnwipedFrees = 0;
        gWatching = true;
        const auto count = [&replies](const ByteBuffer&) { ++replies; };
        messenger.UiSide().Send(zov::sip_channel::kChannelName, std::move(save), count);
        messenger.UiSide().Send(zov::sip_channel::kChannelName, std::move(reg), count);
        messenger.UiSide().Send(zov::sip_channel::kChannelName, std::move(read),
                                [&](const ByteBuffer& reply) {
                                    readReplyHeldIt = Holds(reply, password);
                                    ++replies;
                                });
        zov::test::WaitUntil([&] { return replies == 3; });
        // The last event's buffers are released once its event is done.
        QCoreApplication::processEvents();
        gWatching = false;

        ASSERT_EQ(replies, 3);
        EXPECT_EQ(vault.password, password) << "the save reached the vault";
        EXPECT_TRUE(readReplyHeldIt) << "the reply carried the password to the UI";
        EXPECT_EQ(gUnwipedFrees, 0) << "heap blocks freed while still holding the password";
    }
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const zov::test::QtEventsBetweenPolls qtEvents;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
