// CredentialVault over the freedesktop Secret Service (gnome-keyring, KWallet)
// through libsecret: one item per target in the user's default collection,
// with the target and the user name as attributes and the password as the
// item's secret bytes.
#pragma once

#include <chrono>
#include <string>

#include "credential_vault.h"

namespace zov::platform {

inline constexpr char kTargetAttribute[] = "target";
inline constexpr char kUserAttribute[] = "username";

// Room for D-Bus to auto-start a keyring daemon, yet short enough that a
// Secret Service that never answers delays one channel reply, not the UI.
inline constexpr std::chrono::milliseconds kSecretServiceBudget{3000};

class SecretServiceVault final : public CredentialVault {
public:
    explicit SecretServiceVault(std::string target,
                                std::chrono::milliseconds budget = kSecretServiceBudget);

    VaultStatus Read(StoredCredential* found) override;
    VaultStatus Write(const std::string& username, const std::string& password) override;
    VaultStatus Delete() override;

private:
    std::string target_;
    std::chrono::milliseconds budget_;
};

}  // namespace zov::platform
