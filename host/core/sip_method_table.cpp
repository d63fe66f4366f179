#include "sip_method_table.h"

#include <cstddef>
#include <string>

#include "audio_device_methods.h"
#include "audio_levels.h"
#include "build_settings.h"
#include "channel_contract.h"
#include "event_pump.h"
#include "in_call_methods.h"
#include "missed_calls.h"
#include "secure_wipe.h"
#include "startup_methods.h"
#include "zov_sip.h"

namespace host {
namespace {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodResult;

// The levels are stored as whole decibels plus 30; they are applied again
// after every successful start because the engine keeps them in memory only.
void ApplyStoredLevels(const SipHandlerContext& context) {
    for (bool microphone : {true, false}) {
        if (auto gain = zov::platform::StoredAudioLevel(*context.settings, microphone)) {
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
    if (!zov::platform::StoreAudioLevel(*context.settings, microphone, *gain)) {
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

void Initialize(SipHandlerContext& context, const MethodCall&, MethodResult& result) {
    const int32_t status = zov_sip_start();
    if (status == 0) {
        ApplyStoredLevels(context);
        ApplyStoredAudioDevices(*context.settings);
    }
    AnswerEngineResult(result, status);
}

void Register(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    std::string password = StringArgument(call.arguments, key::kPassword);
    const std::string username = StringArgument(call.arguments, key::kUsername);
    const int32_t status = zov_sip_register(username.c_str(), password.c_str());
    zov::platform::WipeString(password);
    *context.lastRegistrationState = kRegistrationUnreported;
    if (status == 0 && context.registeredExtension) *context.registeredExtension = username;
    AnswerEngineResult(result, status);
}

void SwitchRegistration(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    const int32_t status =
        zov_sip_set_registration_enabled(call.method == method::kConnectExtension);
    if (status == 0) *context.lastRegistrationState = kRegistrationUnreported;
    AnswerEngineResult(result, status);
}

void SetDoNotDisturb(SipHandlerContext&, const MethodCall& call, MethodResult& result) {
    const auto* arguments = call.arguments.GetIf<EncodableMap>();
    const EncodableValue* given = arguments != nullptr ? arguments->Find(key::kEnabled) : nullptr;
    const bool* enabled = given != nullptr ? given->GetIf<bool>() : nullptr;
    AnswerEngineResult(result, enabled != nullptr ? zov_sip_set_do_not_disturb(*enabled) : -1);
}

void PlaceCall(SipHandlerContext&, const MethodCall& call, MethodResult& result) {
    AnswerEngineResult(result,
                       zov_sip_call(StringArgument(call.arguments, key::kDestination).c_str()));
}

void AnswerCall(SipHandlerContext&, const MethodCall&, MethodResult& result) {
    AnswerEngineResult(result, zov_sip_answer());
}

void Hangup(SipHandlerContext&, const MethodCall&, MethodResult& result) {
    AnswerEngineResult(result, zov_sip_hangup());
}

void HoldOrResume(SipHandlerContext&, const MethodCall& call, MethodResult& result) {
    AnswerEngineResult(result, zov_sip_hold(call.method == method::kHold));
}

void Consult(SipHandlerContext&, const MethodCall& call, MethodResult& result) {
    AnswerEngineResult(result,
                       zov_sip_consult(StringArgument(call.arguments, key::kDestination).c_str()));
}

void CompleteTransfer(SipHandlerContext&, const MethodCall&, MethodResult& result) {
    AnswerEngineResult(result, zov_sip_complete_transfer());
}

void CancelTransfer(SipHandlerContext&, const MethodCall&, MethodResult& result) {
    AnswerEngineResult(result, zov_sip_cancel_transfer());
}

void Transfer(SipHandlerContext&, const MethodCall& call, MethodResult& result) {
    AnswerEngineResult(result,
                       zov_sip_transfer(StringArgument(call.arguments, key::kDestination).c_str()));
}

void InCall(SipHandlerContext&, const MethodCall& call, MethodResult& result) {
    HandleInCallMethod(call, result);
}

void ReadAudioSettings(SipHandlerContext& context, const MethodCall&, MethodResult& result) {
    result.Success(AudioSettings(context));
}

void Gain(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    SetGain(context, call.method == method::kMicrophoneGain, call.arguments, result);
}

void AudioDevice(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    HandleAudioDeviceMethod(call, result, *context.settings);
}

void OpenSupport(SipHandlerContext& context, const MethodCall&, MethodResult& result) {
    if (context.openUrl(zov::kSupportChatUrl)) {
        result.Success();
    } else {
        result.Error(error::kSupportCode, error::kSupportMessage);
    }
}

void Credential(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    HandleCredentialMethod(call, result, *context.credentials);
}

void Startup(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    if (context.startup == nullptr) {
        result.NotImplemented();
    } else {
        HandleStartupMethod(call, result, *context.startup);
    }
}

void ContactNamesMethod(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    if (context.contactNames == nullptr) {
        result.NotImplemented();
    } else {
        HandleContactNamesMethod(call, result, *context.contactNames);
    }
}

void MissedCallsMethod(SipHandlerContext& context, const MethodCall& call, MethodResult& result) {
    if (context.missedCalls == nullptr) {
        result.NotImplemented();
    } else {
        HandleMissedCallsMethod(call, result, *context.missedCalls);
    }
}

struct MethodEntry {
    const char* name;
    SipMethodHandler handle;
};

// In the contract's order, which the check below holds it to.
constexpr MethodEntry kMethodTable[] = {
    {method::kInitialize, Initialize},
    {method::kRegister, Register},
    {method::kConnectExtension, SwitchRegistration},
    {method::kDisconnectExtension, SwitchRegistration},
    {method::kSetDoNotDisturb, SetDoNotDisturb},
    {method::kCall, PlaceCall},
    {method::kAnswer, AnswerCall},
    {method::kHangup, Hangup},
    {method::kHold, HoldOrResume},
    {method::kResume, HoldOrResume},
    {method::kConsult, Consult},
    {method::kCompleteTransfer, CompleteTransfer},
    {method::kCancelTransfer, CancelTransfer},
    {method::kTransfer, Transfer},
    {method::kSendDtmf, InCall},
    {method::kMute, InCall},
    {method::kUnmute, InCall},
    {method::kMicrophoneMuted, InCall},
    {method::kAudioSettings, ReadAudioSettings},
    {method::kMicrophoneGain, Gain},
    {method::kSpeakerGain, Gain},
    {method::kAudioDevices, AudioDevice},
    {method::kMicrophoneDevice, AudioDevice},
    {method::kSpeakerDevice, AudioDevice},
    {method::kRingDevice, AudioDevice},
    {method::kOpenSupport, OpenSupport},
    {method::kReadCredentials, Credential},
    {method::kSaveCredentials, Credential},
    {method::kDeleteCredentials, Credential},
    {method::kStartsWithSystem, Startup},
    {method::kSetStartsWithSystem, Startup},
    {method::kSetContactNames, ContactNamesMethod},
    {method::kSetMissedCalls, MissedCallsMethod},
};

constexpr bool MatchesTheContract() {
    const auto& listed = zov::sip_channel::kMethods;
    if (std::size(kMethodTable) != std::size(listed)) return false;
    for (std::size_t i = 0; i < std::size(listed); ++i) {
        if (std::string_view(kMethodTable[i].name) != listed[i].name) return false;
    }
    return true;
}

static_assert(MatchesTheContract(),
              "every method of zov::sip_channel::kMethods has one operation here, in its order");

}  // namespace

SipMethodHandler FindSipMethodHandler(std::string_view name) {
    for (const MethodEntry& entry : kMethodTable) {
        if (name == entry.name) return entry.handle;
    }
    return nullptr;
}

}  // namespace host
