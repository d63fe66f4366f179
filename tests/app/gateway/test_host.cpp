#include "host_end.h"

#include <filesystem>
#include <utility>

#include "await.h"
#include "sip_channel_contract.h"

namespace zov::test {

using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodReply;
using uiengine::MethodResult;

HostEnd::HostEnd() : messenger_(std::make_unique<uiengine::Messenger>()) {
    audioLevels_ = std::make_unique<zov::platform::IniSettingsStore>(
        std::filesystem::path(folder_.path().toStdString()) / "Audio.ini");
    startup_ = std::make_unique<zov::platform::XdgAutostartEntry>("/opt/zov/zov_softphone",
                                                                  autostartFolder());
    context_.startup = startup_.get();
    context_.lastRegistrationState = &pump_.lastRegistrationState;
    context_.settings = audioLevels_.get();
    context_.credentials = &vault;
    context_.contactNames = &contactNames_;
    context_.openUrl = [this](const std::string&) { return openSucceeds; };
    context_.defaultEndpoint = [](bool capture) -> std::optional<std::string> {
        return capture ? "Microfone padrão do sistema" : "Alto-falante padrão do sistema";
    };
    channel_ = std::make_unique<uiengine::MethodChannel>(&messenger_->HostSide(),
                                                         sip_channel::kChannelName);
    installHandler();
}

HostEnd::~HostEnd() = default;

std::filesystem::path HostEnd::autostartFolder() const {
    return std::filesystem::path(folder_.path().toStdString()) / "autostart";
}

void HostEnd::installHandler() {
    channel_->SetMethodCallHandler(
        [this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            received_.push_back(call);
            if (!scriptedReply_) {
                host::HandleSipCall(context_, call, std::move(result));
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

void HostEnd::answerWith(MethodReply reply) { scriptedReply_ = std::move(reply); }

void HostEnd::removeHandler() { channel_->SetMethodCallHandler(nullptr); }

std::optional<MethodReply> HostEnd::sendEvent(const std::string& name, EncodableValue argument) {
    // Shared, so an answer that comes after a missed deadline lands safely.
    auto answer = std::make_shared<std::optional<MethodReply>>();
    channel_->InvokeMethod(name, std::move(argument),
                           [answer](const MethodReply& reply) { *answer = reply; });
    WaitUntil([&] { return answer->has_value(); });
    return *answer;
}

void HostEnd::pumpOnce() {
    host::PumpEvents(
        pump_,
        [this](const char* event, EncodableValue argument) {
            channel_->InvokeMethod(event, std::move(argument));
        },
        [](const std::string&) {});
}

}  // namespace zov::test
