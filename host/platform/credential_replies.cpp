#include "credential_replies.h"

#include <utility>

#include "secure_wipe.h"

namespace zov::platform {
namespace {

CredentialReply Error(const char* message) {
    CredentialReply reply;
    reply.kind = CredentialReply::Kind::Error;
    reply.message = message;
    return reply;
}

}  // namespace

CredentialReply ReadCredentialsReply(CredentialVault& vault) {
    CredentialReply reply;
    switch (vault.Read(&reply.credential)) {
        case VaultStatus::Ok:
            if (!reply.credential.username.empty() && !reply.credential.password.empty()) {
                reply.kind = CredentialReply::Kind::Credential;
                return reply;
            }
            WipeString(reply.credential.password);
            reply.credential.username.clear();
            return reply;
        case VaultStatus::NotFound:
            return reply;
        case VaultStatus::Failed:
            break;
    }
    return Error(sip_channel::error::kCredentialReadFailed);
}

CredentialReply SaveCredentialsReply(const std::string& username, std::string password,
                                     CredentialVault& vault) {
    CredentialReply reply;
    if (username.empty() || password.empty() || password.size() > kMaxPasswordBytes) {
        reply = Error(sip_channel::error::kCredentialSizeRefused);
    } else if (vault.Write(username, password) != VaultStatus::Ok) {
        reply = Error(sip_channel::error::kCredentialSaveFailed);
    }
    WipeString(password);
    return reply;
}

CredentialReply DeleteCredentialsReply(CredentialVault& vault) {
    if (vault.Delete() == VaultStatus::Failed)
        return Error(sip_channel::error::kCredentialDeleteFailed);
    return {};
}

}  // namespace zov::platform
