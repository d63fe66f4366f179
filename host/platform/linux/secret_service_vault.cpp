/*
 * Keeps the credential of one target in the Secret Service, blocking the caller during each
 * operation. Read, Write and Delete each start an OperationDeadline and pass its cancellable to
 * the blocking calls, so a timeout shows up as a failed call. Read and Delete find items through
 * SearchTarget, and Write uses it after creating its item to clear out the others. Smart pointers
 * own what libsecret returns; raw SecretItem pointers are borrowed from an owner that must outlive
 * them.
 */
#include "secret_service_vault.h"

#include <libsecret/secret.h>

#include <memory>
#include <optional>
#include <utility>

#include "operation_deadline.h"

namespace zov::platform {
namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
// Frees the nodes and drops the reference held on each item, so an item taken from the list is
// used only while the list lives.
struct ItemListFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;

// Items are found by their target alone, whoever wrote them, just as the
// Credential Manager finds a credential by its target name.
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        // Zeroing leaves the name after the last attribute null, which is how libsecret finds the
        // end of the list.
        SecretSchema s{};
        s.name = "org.zov.Zivez.Credential";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {kTargetAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {kUserAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Replies carry fixed texts and nothing here is logged, so a call's GError
// is only freed; its result alone decides.
class ErrorSlot {
public:
    ~ErrorSlot() { g_clear_error(&error_); }
    GError** Out() {
        // GLib expects the slot to be null on entry, so an earlier error is freed first; Write
        // passes one slot to two calls.
        g_clear_error(&error_);
        return &error_;
    }
    bool IsSet() const { return error_ != nullptr; }

private:
    GError* error_ = nullptr;
};

GObjectPtr<SecretService> Connect(GCancellable* cancellable) {
    ErrorSlot error;
    return GObjectPtr<SecretService>(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, error.Out()));
}

std::optional<ItemList> SearchTarget(SecretService* service, const std::string& target,
                                     GCancellable* cancellable) {
    AttributesPtr attributes(
        secret_attributes_build(Schema(), kTargetAttribute, target.c_str(), nullptr));
    ErrorSlot error;
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
    ItemList items(secret_service_search_sync(service, Schema(), attributes.get(), flags,
                                              cancellable, error.Out()));
    // No match and failure can both give a null list; the error tells them apart. nullopt means
    // failure, an empty ItemList means no match.
    if (error.IsSet()) return std::nullopt;
    return items;
}

SecretItem* MostRecentlyModified(GList* items) {
    SecretItem* newest = nullptr;
    for (GList* node = items; node != nullptr; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        // Strictly newer wins, so a tie keeps the earlier node: times 100, 300, 300 give the
        // second item. An empty list gives null.
        if (newest == nullptr ||
            secret_item_get_modified(item) > secret_item_get_modified(newest)) {
            newest = item;
        }
    }
    return newest;
}

std::string UserOf(SecretItem* item) {
    AttributesPtr attributes(secret_item_get_attributes(item));
    const auto* user =
        static_cast<const char*>(g_hash_table_lookup(attributes.get(), kUserAttribute));
    return user != nullptr ? user : "";
}

void CopySecret(SecretItem* item, std::string* password) {
    SecretValuePtr value(secret_item_get_secret(item));
    if (!value) return;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // The explicit length keeps zero bytes inside the password.
    password->assign(bytes, length);
}

bool Unlock(SecretService* service, SecretCollection* collection, GCancellable* cancellable) {
    // A one-node list on the stack is enough for a blocking call. The result counts unlocked
    // objects, so zero means the collection is still locked.
    GList objects{collection, nullptr, nullptr};
    ErrorSlot error;
    return secret_service_unlock_sync(service, &objects, cancellable, nullptr, error.Out()) > 0;
}

const char* PathOf(SecretItem* item) { return g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)); }

// Best effort: an item left behind by an interrupted clean-up is older than
// the one just written, and reads take the newest.
void DeleteAllBut(SecretService* service, const std::string& target, SecretItem* kept,
                  GCancellable* cancellable) {
    std::optional<ItemList> items = SearchTarget(service, target, cancellable);
    if (!items) return;
    for (GList* node = items->get(); node != nullptr; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        // Paths are compared, not pointers, because the search may return another proxy for the
        // same item.
        if (g_strcmp0(PathOf(item), PathOf(kept)) == 0) continue;
        ErrorSlot error;
        secret_item_delete_sync(item, cancellable, error.Out());
    }
}

}  // namespace

SecretServiceVault::SecretServiceVault(std::string target, std::chrono::milliseconds budget)
    : target_(std::move(target)), budget_(budget) {}

VaultStatus SecretServiceVault::Read(StoredCredential* found) {
    // One budget covers the whole read: of 3000 ms, a connection that takes 2000 leaves 1000 for
    // searching and loading. Declared first, it is destroyed last, after the objects that used its
    // cancellable.
    OperationDeadline deadline(budget_);
    GCancellable* cancellable = deadline.Cancellable();
    GObjectPtr<SecretService> service = Connect(cancellable);
    if (!service) return VaultStatus::Failed;
    std::optional<ItemList> items = SearchTarget(service.get(), target_, cancellable);
    if (!items) return VaultStatus::Failed;
    SecretItem* item = MostRecentlyModified(items->get());
    if (item == nullptr) return VaultStatus::NotFound;
    ErrorSlot error;
    // The search asks for unlocking, but the user can refuse. The credential then exists unread,
    // so this is Failed and not NotFound, and found stays untouched.
    if (secret_item_get_locked(item) ||
        !secret_item_load_secret_sync(item, cancellable, error.Out())) {
        return VaultStatus::Failed;
    }
    found->username = UserOf(item);
    CopySecret(item, &found->password);
    return VaultStatus::Ok;
}

VaultStatus SecretServiceVault::Write(const std::string& username, const std::string& password) {
    // D-Bus carries attributes as UTF-8 strings and refuses anything else.
    if (!g_utf8_validate(username.data(), static_cast<gssize>(username.size()), nullptr)) {
        // A zero byte also fails the check, which matters because the name is passed on as a C
        // string and would be cut there.
        return VaultStatus::Failed;
    }
    OperationDeadline deadline(budget_);
    GCancellable* cancellable = deadline.Cancellable();
    GObjectPtr<SecretService> service = Connect(cancellable);
    if (!service) return VaultStatus::Failed;
    ErrorSlot error;
    GObjectPtr<SecretCollection> collection(
        secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                         SECRET_COLLECTION_NONE, cancellable, error.Out()));
    if (!collection) return VaultStatus::Failed;
    if (secret_collection_get_locked(collection.get()) &&
        !Unlock(service.get(), collection.get(), cancellable)) {
        return VaultStatus::Failed;
    }
    AttributesPtr attributes(secret_attributes_build(Schema(), kTargetAttribute, target_.c_str(),
                                                     kUserAttribute, username.c_str(), nullptr));
    SecretValuePtr secret(
        secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain"));
    // Writing before removing anything keeps the previous credential whenever
    // the write fails.
    GObjectPtr<SecretItem> item(secret_item_create_sync(
        collection.get(), Schema(), attributes.get(), target_.c_str(), secret.get(),
        SECRET_ITEM_CREATE_REPLACE, cancellable, error.Out()));
    if (!item) return VaultStatus::Failed;
    // REPLACE matches on the attributes, user name included: writing "bob" over "ann" creates a
    // second item, and this call removes the one for "ann".
    DeleteAllBut(service.get(), target_, item.get(), cancellable);
    return VaultStatus::Ok;
}

VaultStatus SecretServiceVault::Delete() {
    OperationDeadline deadline(budget_);
    GCancellable* cancellable = deadline.Cancellable();
    GObjectPtr<SecretService> service = Connect(cancellable);
    if (!service) return VaultStatus::Failed;
    std::optional<ItemList> items = SearchTarget(service.get(), target_, cancellable);
    if (!items) return VaultStatus::Failed;
    if (items->get() == nullptr) return VaultStatus::NotFound;
    VaultStatus status = VaultStatus::Ok;
    for (GList* node = items->get(); node != nullptr; node = node->next) {
        ErrorSlot error;
        if (!secret_item_delete_sync(static_cast<SecretItem*>(node->data), cancellable,
                                     error.Out())) {
            // One failure does not stop the loop: with three items and only the second refused,
            // the first and third are still deleted and the result is Failed.
            status = VaultStatus::Failed;
        }
    }
    return status;
}

CredentialVault& SystemCredentialVault() {
    // Built on the first call, so the target is read once; the default budget applies.
    static SecretServiceVault vault(CredentialTarget());
    return vault;
}

}  // namespace zov::platform
