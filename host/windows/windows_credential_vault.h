// CredentialVault over the Windows Credential Manager: one generic credential
// of the current user, kept on this computer across sign-outs.
#pragma once

#include <string>

#include "credential_vault.h"

namespace zov::platform {

class WindowsCredentialVault final : public CredentialVault {
public:
    explicit WindowsCredentialVault(std::string target);

    VaultStatus Read(StoredCredential* found) override;
    // The caller keeps the password within the Credential Manager's limit;
    // text that is not UTF-8 fails without writing.
    VaultStatus Write(const std::string& username, const std::string& password) override;
    VaultStatus Delete() override;

private:
    std::wstring target_;
};

}  // namespace zov::platform
