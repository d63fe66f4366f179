#include "sip_channel_handler.h"

#include "audio_device_label.h"
#include "audio_device_methods.h"
#include "audio_levels.h"
#include "build_settings.h"
#include "channel_contract.h"
#include "credential_replies.h"
#include "event_pump.h"
#include "in_call_methods.h"
#include "secure_wipe.h"
#include "startup_methods.h"
#include "zov_sip.h"

namespace host {
namespace {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodResult;

void Answer(MethodResult& result, const zov::platform::CredentialReply& reply) {
    switch (reply.kind) {
        case zov::platform::CredentialReply::Kind::Null:
            result.Success();
            break;
        case zov::platform::CredentialReply::Kind::Credential: {
            // Built entry by entry into room reserved up front, because a
            // brace list and a growing map leave copies of the password behind
            // in memory that is freed without being overwritten. The channel
            // wipes the reply once it is sent.
            EncodableMap map;
            map.reserve(2);
            map.Set(key::kUsername, reply.credential.username);
            map.Set(key::kPassword, reply.credential.password);
            result.Success(EncodableValue(std::move(map)));
            break;
        }
        case zov::platform::CredentialReply::Kind::Error:
            result.Error(error::kCredentialsCode, reply.message);
            break;
    }
}

// The levels are stored as whole decibels plus 30; they are applied again
// after every successful start because the engine keeps them in memory only.
void ApplyStoredLevels(const SipHandlerContext& context) {
    for (bool microphone : {true, false}) {
        if (auto gain = zov::platform::StoredAudioLevel(*context.audioLevels, microphone)) {
            zov_sip_set_audio_gain(microphone, *gain);
        }
    }
}

void SetGain(const SipHandlerContext& context, bool microphone, const EncodableValue& argument,
             MethodResult& result) {
    const double* gain = argument.GetIf<double>();
    if (gain == nullptr || zov_sip_set_audio_gain(microphone, *gain) != 0) {
        result.Error(error::kSipCode, error::kSipMessage);
        return;
    }
    if (!zov::platform::StoreAudioLevel(*context.audioLevels, microphone, *gain)) {
        result.Error(error::kAudioCode, error::kAudioMessage);
        return;
    }
    result.Success();
}

EncodableValue AudioSettings(const SipHandlerContext& context) {
    return EncodableMap{
        {key::kMicrophone, AudioDeviceLabel(true, context.defaultEndpoint)},
        {key::kSpeaker, AudioDeviceLabel(false, context.defaultEndpoint)},
        {key::kMicrophoneGain, zov_sip_audio_gain(true)},
        {key::kSpeakerGain, zov_sip_audio_gain(false)},
        {key::kVersion, VersionText()},
    };
}

}  // namespace

void AnswerEngineResult(MethodResult& result, int32_t status) {
    if (status == 0) {
        result.Success();
    } else {
        result.Error(error::kSipCode, error::kSipMessage);
    }
}

std::string StringArgument(const EncodableValue& argument, std::string_view key) {
    const EncodableMap* map = argument.GetIf<EncodableMap>();
    const EncodableValue* value = map != nullptr ? map->Find(key) : nullptr;
    const std::string* text = value != nullptr ? value->GetIf<std::string>() : nullptr;
    return text != nullptr ? *text : std::string();
}

std::string AudioDeviceLabel(bool capture, const zov::platform::EndpointLookup& lookup) {
    return zov::platform::AudioDeviceLabel(zov_sip_audio_device(capture), capture, lookup);
}

bool HandleCredentialMethod(const MethodCall& call, MethodResult& result,
                            zov::platform::CredentialVault& vault) {
    if (call.method == method::kReadCredentials) {
        zov::platform::CredentialReply reply = zov::platform::ReadCredentialsReply(vault);
        Answer(result, reply);
        zov::platform::WipeString(reply.credential.password);
        return true;
    }
    if (call.method == method::kSaveCredentials) {
        Answer(result, zov::platform::SaveCredentialsReply(
                           StringArgument(call.arguments, key::kUsername),
                           StringArgument(call.arguments, key::kPassword), vault));
        return true;
    }
    if (call.method == method::kDeleteCredentials) {
        Answer(result, zov::platform::DeleteCredentialsReply(vault));
        return true;
    }
    return false;
}

void HandleSipCall(SipHandlerContext& context, const MethodCall& call,
                   std::unique_ptr<MethodResult> result) {
    if (HandleCredentialMethod(call, *result, *context.credentials)) return;
    if (HandleInCallMethod(call, *result)) return;
    if (context.startup != nullptr && HandleStartupMethod(call, *result, *context.startup)) return;
    if (HandleAudioDeviceMethod(call, *result, *context.audioLevels)) return;
    if (context.contactNames != nullptr &&
        HandleContactNamesMethod(call, *result, *context.contactNames)) {
        return;
    }

    const std::string& name = call.method;
    if (name == method::kInitialize) {
        const int32_t status = zov_sip_start();
        if (status == 0) {
            ApplyStoredLevels(context);
            ApplyStoredAudioDevices(*context.audioLevels);
        }
        AnswerEngineResult(*result, status);
    } else if (name == method::kRegister) {
        std::string password = StringArgument(call.arguments, key::kPassword);
        const std::string username = StringArgument(call.arguments, key::kUsername);
        const int32_t status = zov_sip_register(username.c_str(), password.c_str());
        zov::platform::WipeString(password);
        *context.lastRegistrationState = kRegistrationUnreported;
        if (status == 0 && context.registeredExtension) *context.registeredExtension = username;
        AnswerEngineResult(*result, status);
    } else if (name == method::kConnectExtension || name == method::kDisconnectExtension) {
        const int32_t status = zov_sip_set_registration_enabled(name == method::kConnectExtension);
        if (status == 0) *context.lastRegistrationState = kRegistrationUnreported;
        AnswerEngineResult(*result, status);
    } else if (name == method::kCall) {
        AnswerEngineResult(*result,
                           zov_sip_call(StringArgument(call.arguments, key::kDestination).c_str()));
    } else if (name == method::kAnswer) {
        AnswerEngineResult(*result, zov_sip_answer());
    } else if (name == method::kHangup) {
        AnswerEngineResult(*result, zov_sip_hangup());
    } else if (name == method::kHold || name == method::kResume) {
        AnswerEngineResult(*result, zov_sip_hold(name == method::kHold));
    } else if (name == method::kConsult) {
        AnswerEngineResult(
            *result, zov_sip_consult(StringArgument(call.arguments, key::kDestination).c_str()));
    } else if (name == method::kCompleteTransfer) {
        AnswerEngineResult(*result, zov_sip_complete_transfer());
    } else if (name == method::kCancelTransfer) {
        AnswerEngineResult(*result, zov_sip_cancel_transfer());
    } else if (name == method::kOpenSupport) {
        if (context.openUrl(zov::kSupportChatUrl)) {
            result->Success();
        } else {
            result->Error(error::kSupportCode, error::kSupportMessage);
        }
    } else if (name == method::kAudioSettings) {
        result->Success(AudioSettings(context));
    } else if (name == method::kMicrophoneGain || name == method::kSpeakerGain) {
        SetGain(context, name == method::kMicrophoneGain, call.arguments, *result);
    } else {
        result->NotImplemented();
    }
}

}  // namespace host
