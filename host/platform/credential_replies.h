// What the channel answers to "readCredentials", "saveCredentials" and
// "deleteCredentials", kept apart from the channel's value type so that the
// handler only translates a CredentialReply into its reply envelope.
#pragma once

#include <cstddef>
#include <string>

#include "credential_vault.h"
#include "sip_channel_contract.h"

namespace zov::platform {

// The Credential Manager's largest credential blob; enforced here because
// not every store refuses a larger one.
inline constexpr std::size_t kMaxPasswordBytes = 2560;

struct CredentialReply {
    enum class Kind {
        Null,        // success with a null value
        Credential,  // success with {"username", "password"}
        Error,       // error with the code "credentials" and message, no details
    };

    Kind kind = Kind::Null;
    StoredCredential credential;
    std::string message;
};

CredentialReply ReadCredentialsReply(CredentialVault& vault = SystemCredentialVault());

// Takes its own copies so that it can wipe the password whatever the outcome.
// A missing or non-text argument entry is passed as an empty string.
CredentialReply SaveCredentialsReply(const std::string& username, std::string password,
                                     CredentialVault& vault = SystemCredentialVault());

CredentialReply DeleteCredentialsReply(CredentialVault& vault = SystemCredentialVault());

}  // namespace zov::platform
