// Feeds arbitrary bytes, decoded as a method call, to the host's channel
// handler with the SIP engine stopped: every method's argument checks meet
// every kind and shape of value. Beyond the sanitizers' checks, each call is
// answered exactly once before the handler returns, and an error reply is
// always one of the documented codes with its fixed message.
//
// "initialize" is left out: it starts the SIP engine, which is no argument
// check, and the engine's own tests cover it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "channel_contract.h"
#include "ini_settings_store.h"
#include "memory_vault.h"
#include "method_codec.h"
#include "method_result.h"
#include "sip_channel_handler.h"
#include "startup_entry.h"

namespace {

using zov::test::MemoryVault;

// The autostart entry's file work has its own tests; here only the argument
// checks in front of it count.
class MemoryStartupEntry : public zov::platform::StartupEntry {
public:
    bool Exists() const override { return exists; }
    bool Set(bool enabled) override {
        exists = enabled;
        return true;
    }
    bool exists = false;
};

struct Host {
    Host() {
        context.lastRegistrationState = &lastRegistration;
        context.settings = &levels;
        context.credentials = &vault;
        context.openUrl = [](const std::string&) { return false; };
        context.defaultEndpoint = [](bool) -> std::optional<std::string> { return "padrão"; };
        context.startup = &startup;
        context.contactNames = &contactNames;
    }

    host::RegistrationState lastRegistration = host::RegistrationState::None;
    // Never written: the engine is stopped, so it refuses every level first.
    zov::platform::IniSettingsStore levels{std::filesystem::path("/nonexistent/zov/Audio.ini")};
    MemoryVault vault;
    MemoryStartupEntry startup;
    host::ContactNames contactNames;
    host::SipHandlerContext context;
};

bool Documented(const uiengine::MethodReply& reply) {
    if (reply.kind != uiengine::MethodReply::Kind::kError) return true;
    if (!reply.errorDetails.IsNull() || !reply.errorMessage) return false;
    const std::string& code = reply.errorCode;
    return code == host::error::kSipCode || code == host::error::kSupportCode ||
           code == host::error::kAudioCode || code == host::error::kStartupCode ||
           code == host::error::kCredentialsCode || code == host::error::kContactsCode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    uiengine::DecodeResult<uiengine::MethodCall> call =
        uiengine::DecodeMethodCall(uiengine::ByteView(data, size));
    if (!call || call.value().method == host::method::kInitialize) return 0;
    int answers = 0;
    bool documented = true;
    host::HandleSipCall(
        host.context, call.value(),
        std::make_unique<uiengine::MethodResult>([&](const uiengine::MethodReply& reply) {
            ++answers;
            documented = documented && Documented(reply);
        }));
    if (answers != 1 || !documented) std::abort();
    return 0;
}
