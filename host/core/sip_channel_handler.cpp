/*
 * Sends each channel call to its handler and holds the helpers that handlers share for reading
 * arguments and answering. HandleSipCall finds the handler by method name and answers unknown
 * names itself. The credential methods get a CredentialReply for the vault, which Answer
 * translates into a channel reply.
 */
#include "sip_channel_handler.h"

#include "audio_device_label.h"
#include "channel_contract.h"
#include "credential_replies.h"
#include "secure_wipe.h"
#include "sip_method_table.h"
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
            // Room for exactly the two Set calls below; a further entry needs a larger number
            // here, or the map may grow and leave a password copy behind.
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

}  // namespace

void AnswerEngineResult(MethodResult& result, int32_t status) {
    // Any status but 0 gives the same error, so the engine's code does not reach the UI.
    if (status == 0) {
        result.Success();
    } else {
        result.Error(error::kSipCode, error::kSipMessage);
    }
}

// An argument that is no map, a missing key and a value that is no string each end in a null
// pointer and so in empty text. Callers cannot tell these from an empty string the UI really sent.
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
        // The map built in Answer holds its own copy, so this clears the one left in reply. It has
        // to follow Answer, which still reads the password.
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
    const SipMethodHandler handle = FindSipMethodHandler(call.method);
    if (handle == nullptr) {
        result->NotImplemented();
        return;
    }
    // The handler only borrows the result, which is destroyed when this function returns, so it
    // must answer before returning and keep no reference.
    handle(context, call, *result);
}

}  // namespace host
