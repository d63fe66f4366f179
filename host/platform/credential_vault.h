// The per-user store of the one remembered SIP login, standing in for the
// Windows Credential Manager's generic credential.
#pragma once

#include <string>

namespace zov::platform {

enum class VaultStatus { Ok, NotFound, Failed };

struct StoredCredential {
    std::string username;
    std::string password;

    ~StoredCredential();
};

class CredentialVault {
public:
    virtual ~CredentialVault() = default;

    // Ok fills *found, whose parts may be empty when the stored item lacks
    // them; NotFound when nothing is stored for the target.
    virtual VaultStatus Read(StoredCredential* found) = 0;
    // Ok or Failed. Replaces whatever was stored; a failure leaves it as it was.
    virtual VaultStatus Write(const std::string& username, const std::string& password) = 0;
    // Ok, NotFound or Failed.
    virtual VaultStatus Delete() = 0;
};

// The product's name, "/SIP/" and the provider's SIP domain: "ZOV Zivez/SIP/"
// and the domain is where every saved login already is.
std::string CredentialTarget();

// The vault of this platform for CredentialTarget(), shared by the process.
CredentialVault& SystemCredentialVault();

}  // namespace zov::platform
