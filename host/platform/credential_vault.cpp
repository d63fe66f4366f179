#include "credential_vault.h"

#include "build_settings.h"
#include "secure_wipe.h"

namespace zov::platform {

StoredCredential::~StoredCredential() { WipeString(password); }

std::string CredentialTarget() {
    return std::string(zov::kProductName) + "/SIP/" + zov::kSipDomain;
}

}  // namespace zov::platform
