/*
 * Runs a real host session behind a real messenger, so a test can stand on the UI's side of the
 * channel. Calls from the UI go through one handler, which records them and passes them to the
 * session or answers with a scripted reply. Events take the same channel the other way, from the
 * session's tick or from sendEvent.
 */
#include "test_host.h"

#include <filesystem>
#include <utility>

#include "await.h"
#include "sip_channel_contract.h"

namespace zov::test {

using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodReply;
using uiengine::MethodResult;

// The session gets plain pointers to the settings, the vault and the start entry, so they are
// built before it. The header declares them above session_ as well, and members are destroyed in
// reverse: the session goes before what it points to.
TestHost::TestHost() : messenger_(std::make_unique<uiengine::Messenger>()) {
    settings_ = std::make_unique<zov::platform::IniSettingsStore>(
        std::filesystem::path(folder_.path().toStdString()) / "Audio.ini");
    startup_ = std::make_unique<zov::platform::XdgAutostartEntry>("/opt/zov/zov_softphone",
                                                                  autostartFolder());
    channel_ = std::make_unique<uiengine::MethodChannel>(&messenger_->HostSide(),
                                                         sip_channel::kChannelName);
    session_ = std::make_unique<host::HostSession>(
        host::SipHandlerContext{
            .settings = settings_.get(),
            .credentials = &vault,
            .openUrl = [this](const std::string&) { return openSucceeds; },
            .defaultEndpoint = [](bool capture) -> std::optional<std::string> {
                return capture ? "Microfone padrão do sistema" : "Alto-falante padrão do sistema";
            },
            .startup = startup_.get(),
        },
        host::SessionWindow{
            .sendEvent =
                [this](const char* event, EncodableValue argument) {
                    channel_->InvokeMethod(event, std::move(argument));
                },
            .alertIncomingCall = [](const std::string&, const std::string&) {},
            .showTrayStatus = [](const host::TrayStatus&) {},
            .notifyMissedCall = {},
            .withdrawMissedCalls = {},
        });
    installHandler();
}

TestHost::~TestHost() = default;

std::filesystem::path TestHost::autostartFolder() const {
    return std::filesystem::path(folder_.path().toStdString()) / "autostart";
}

void TestHost::installHandler() {
    channel_->SetMethodCallHandler(
        [this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            // Recorded ahead of the answer, so a call that is refused or gets a scripted reply
            // still shows in received().
            received_.push_back(call);
            if (!scriptedReply_) {
                session_->HandleCall(call, std::move(result));
                return;
            }
            switch (scriptedReply_->kind) {
                case MethodReply::Kind::kSuccess:
                    result->Success(scriptedReply_->value);
                    return;
                case MethodReply::Kind::kError:
                    result->Error(scriptedReply_->errorCode, scriptedReply_->errorMessage,
                                  scriptedReply_->errorDetails);
                    return;
                case MethodReply::Kind::kNotImplemented:
                    result->NotImplemented();
                    return;
            }
        });
}

void TestHost::answerWith(MethodReply reply) { scriptedReply_ = std::move(reply); }

// From here on received() stops growing. The constructor alone installs the handler, so a test
// that removes it needs a new TestHost to get it back.
void TestHost::removeHandler() { channel_->SetMethodCallHandler(nullptr); }

std::optional<MethodReply> TestHost::sendEvent(const std::string& name, EncodableValue argument) {
    // Shared, so an answer that comes after a missed deadline lands safely.
    auto answer = std::make_shared<std::optional<MethodReply>>();
    channel_->InvokeMethod(name, std::move(argument),
                           [answer](const MethodReply& reply) { *answer = reply; });
    WaitUntil([&] { return answer->has_value(); });
    // Still empty when the deadline passed without an answer, which lets callers assert on the
    // optional itself.
    return *answer;
}

}  // namespace zov::test
