#include "windows_credential_vault.h"

#include <windows.h>

#include <wincred.h>

#include <vector>

#include "wide_text.h"

namespace zov::platform {

WindowsCredentialVault::WindowsCredentialVault(std::string target) {
    host::Utf16FromUtf8(target, &target_);
}

VaultStatus WindowsCredentialVault::Read(StoredCredential* found) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target_.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        return GetLastError() == ERROR_NOT_FOUND ? VaultStatus::NotFound : VaultStatus::Failed;
    }
    found->username = host::ToUtf8(credential->UserName);
    if (credential->CredentialBlob != nullptr && credential->CredentialBlobSize != 0) {
        found->password.assign(reinterpret_cast<const char*>(credential->CredentialBlob),
                               credential->CredentialBlobSize);
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    }
    CredFree(credential);
    return VaultStatus::Ok;
}

VaultStatus WindowsCredentialVault::Write(const std::string& username,
                                          const std::string& password) {
    std::wstring user;
    if (!host::Utf16FromUtf8(username, &user)) return VaultStatus::Failed;
    // CredWriteW takes a writable blob; this copy is zeroed before release.
    std::vector<BYTE> blob(password.begin(), password.end());

    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target_.data();
    credential.UserName = user.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = blob.data();
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const bool written = CredWriteW(&credential, 0);

    SecureZeroMemory(blob.data(), blob.size());
    return written ? VaultStatus::Ok : VaultStatus::Failed;
}

VaultStatus WindowsCredentialVault::Delete() {
    if (CredDeleteW(target_.c_str(), CRED_TYPE_GENERIC, 0)) return VaultStatus::Ok;
    return GetLastError() == ERROR_NOT_FOUND ? VaultStatus::NotFound : VaultStatus::Failed;
}

CredentialVault& SystemCredentialVault() {
    static WindowsCredentialVault vault(CredentialTarget());
    return vault;
}

}  // namespace zov::platform
