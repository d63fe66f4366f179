#pragma once

#include <optional>
#include <string>

#include "credential_vault.h"

namespace zov::test {

// Stands in for the Secret Service where only what is handed to it is under
// test; the credential store's own tests use the Secret Service for real.
class MemoryVault : public zov::platform::CredentialVault {
public:
    zov::platform::VaultStatus Read(zov::platform::StoredCredential* found) override {
        if (failing) return zov::platform::VaultStatus::Failed;
        if (!stored_) return zov::platform::VaultStatus::NotFound;
        *found = *stored_;
        return zov::platform::VaultStatus::Ok;
    }
    zov::platform::VaultStatus Write(const std::string& user,
                                     const std::string& password) override {
        if (failing) return zov::platform::VaultStatus::Failed;
        stored_ = zov::platform::StoredCredential{user, password};
        return zov::platform::VaultStatus::Ok;
    }
    zov::platform::VaultStatus Delete() override {
        if (failing) return zov::platform::VaultStatus::Failed;
        const bool had = stored_.has_value();
        stored_.reset();
        return had ? zov::platform::VaultStatus::Ok : zov::platform::VaultStatus::NotFound;
    }

    const std::optional<zov::platform::StoredCredential>& stored() const { return stored_; }

    // Every operation fails, as a vault that cannot be reached does.
    bool failing = false;

private:
    std::optional<zov::platform::StoredCredential> stored_;
};

}  // namespace zov::test
