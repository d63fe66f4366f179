#pragma once

#include <optional>
#include <string>

#include "credential_vault.h"

namespace zov::test {

// Stands in for the Secret Service, which the host's own tests use for real.
class MemoryVault : public zov::platform::CredentialVault {
public:
    zov::platform::VaultStatus Read(zov::platform::StoredCredential* found) override {
        if (!stored_) return zov::platform::VaultStatus::NotFound;
        *found = *stored_;
        return zov::platform::VaultStatus::Ok;
    }
    zov::platform::VaultStatus Write(const std::string& user,
                                     const std::string& password) override {
        stored_ = zov::platform::StoredCredential{user, password};
        return zov::platform::VaultStatus::Ok;
    }
    zov::platform::VaultStatus Delete() override {
        const bool had = stored_.has_value();
        stored_.reset();
        return had ? zov::platform::VaultStatus::Ok : zov::platform::VaultStatus::NotFound;
    }

private:
    std::optional<zov::platform::StoredCredential> stored_;
};

}  // namespace zov::test
