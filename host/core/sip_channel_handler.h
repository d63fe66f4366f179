// The host's handler of method calls on the channel "zov.softphone/sip": each
// call becomes one or two calls of the SIP engine, the credential store, the
// settings store or the desktop, answered exactly once before it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "channel_contract.h"
#include "contact_names.h"
#include "credential_vault.h"
#include "default_audio_endpoint.h"
#include "encodable_value.h"
#include "method_codec.h"
#include "method_result.h"
#include "settings_store.h"
#include "startup_entry.h"

namespace host {

// What the handler uses of the window and the platform. The window owns the
// registration code the pump last reported; kRegistrationUnreported forces
// the next report.
struct SipHandlerContext {
    RegistrationState* lastRegistrationState = nullptr;
    zov::platform::SettingsStore* settings = nullptr;
    zov::platform::CredentialVault* credentials = nullptr;
    std::function<bool(const std::string& url)> openUrl{};
    zov::platform::EndpointLookup defaultEndpoint{};
    // The sign-in start; without one its two methods are not implemented.
    zov::platform::StartupEntry* startup = nullptr;
    // When set: the extension of the last "register" the engine took.
    std::string* registeredExtension = nullptr;
    // The names the incoming-call alert gives callers; without them
    // "setContactNames" is not implemented.
    ContactNames* contactNames = nullptr;
    // The missed calls the tray's tooltip counts; without it
    // "setMissedCalls" is not implemented.
    int32_t* missedCalls = nullptr;
};

// The text under `key` when `argument` is a map holding text there; every
// other case (no map, no key, another kind) is the empty text.
std::string StringArgument(const uiengine::EncodableValue& argument, std::string_view key);

// Success for an engine result of 0, the "sip" error for any other.
void AnswerEngineResult(uiengine::MethodResult& result, int32_t status);

// Answers "readCredentials", "saveCredentials" and "deleteCredentials";
// false (and no answer) for any other method.
bool HandleCredentialMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                            zov::platform::CredentialVault& vault);

void HandleSipCall(SipHandlerContext& context, const uiengine::MethodCall& call,
                   std::unique_ptr<uiengine::MethodResult> result);

// The microphone's (capture) or speaker's name to show in the settings.
std::string AudioDeviceLabel(bool capture, const zov::platform::EndpointLookup& lookup);

}  // namespace host
