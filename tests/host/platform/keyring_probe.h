// Direct access to the Secret Service for tests: what the vault left there,
// and items written by someone other than the vault.
#pragma once

#include <optional>
#include <string>

namespace keyring_probe {

// Items whose "target" attribute is `target`, in every collection.
int ItemCount(const std::string& target);

// Writes an item as another program would: its own schema name, the target,
// the user name only when given, and the secret bytes.
void StoreForeignItem(const std::string& target, const std::optional<std::string>& user,
                      const std::string& secret);

// Takes the "default" alias away from the default collection for its
// lifetime, so that nothing new can be stored while old items stay readable.
class DefaultCollectionHidden {
public:
    DefaultCollectionHidden();
    ~DefaultCollectionHidden();
    DefaultCollectionHidden(const DefaultCollectionHidden&) = delete;
    DefaultCollectionHidden& operator=(const DefaultCollectionHidden&) = delete;

private:
    void* collection_ = nullptr;  // the SecretCollection that was the default
};

}  // namespace keyring_probe
