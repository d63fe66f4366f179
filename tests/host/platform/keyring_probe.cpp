/*
 * Talks to the Secret Service through libsecret's blocking calls, so tests can count, plant and
 * block items without going through the vault. Each function opens its own service reference,
 * builds an attribute table from one shared schema, and releases what it obtained before
 * returning. Errors are reported as non-fatal test failures, so they show in the running test
 * while the function carries on.
 */
#include "keyring_probe.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

namespace keyring_probe {
namespace {

// The flag makes searches ignore the schema name, so items written under another schema are found
// by their attributes too. The zeroed structure leaves a null name after the two attributes, which
// ends the list. The static object keeps the returned pointer valid for later calls.
const SecretSchema* ForeignSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.example.OtherProgram";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"target", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The caller owns the returned reference and must release it with g_object_unref.
SecretService* Service() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    EXPECT_NE(service, nullptr) << (error != nullptr ? error->message : "");
    g_clear_error(&error);
    return service;
}

}  // namespace

int ItemCount(const std::string& target) {
    SecretService* service = Service();
    GHashTable* attributes =
        secret_attributes_build(ForeignSchema(), "target", target.c_str(), nullptr);
    GError* error = nullptr;
    // SECRET_SEARCH_ALL is essential for counting: without it the search returns at most one match
    // and duplicates would go unseen.
    GList* items = secret_service_search_sync(service, ForeignSchema(), attributes,
                                              SECRET_SEARCH_ALL, nullptr, &error);
    // The message is only evaluated when the check fails, which is when error is not null.
    EXPECT_EQ(error, nullptr) << error->message;
    g_clear_error(&error);
    const int count = static_cast<int>(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(attributes);
    g_object_unref(service);
    return count;
}

void StoreForeignItem(const std::string& target, const std::optional<std::string>& user,
                      const std::string& secret) {
    SecretService* service = Service();
    // With no user given, the attribute is left out entirely rather than stored empty. The closing
    // nullptr ends the variable argument list.
    GHashTable* attributes =
        user ? secret_attributes_build(ForeignSchema(), "target", target.c_str(), "username",
                                       user->c_str(), nullptr)
             : secret_attributes_build(ForeignSchema(), "target", target.c_str(), nullptr);
    SecretValue* value =
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    // The null collection means the default one. Storing again with the same attributes updates
    // the existing item, so two items need different users or targets.
    EXPECT_TRUE(secret_service_store_sync(service, ForeignSchema(), attributes, nullptr,
                                          "written by another program", value, nullptr, &error))
        << error->message;
    g_clear_error(&error);
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    g_object_unref(service);
}

DefaultCollectionHidden::DefaultCollectionHidden() {
    SecretService* service = Service();
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    EXPECT_NE(collection, nullptr) << "no default collection to hide";
    if (collection != nullptr) {
        EXPECT_TRUE(secret_service_set_alias_sync(service, "default", nullptr, nullptr, &error));
        // Keeps the reference obtained above, because once the alias is gone the destructor could
        // no longer look this collection up by it.
        collection_ = collection;
    }
    g_clear_error(&error);
    g_object_unref(service);
}

// Points the alias back at the saved collection, then drops the reference held since construction.
// Does nothing when the constructor found no default collection.
DefaultCollectionHidden::~DefaultCollectionHidden() {
    if (collection_ == nullptr) return;
    auto* collection = static_cast<SecretCollection*>(collection_);
    SecretService* service = Service();
    GError* error = nullptr;
    EXPECT_TRUE(secret_service_set_alias_sync(service, "default", collection, nullptr, &error));
    g_clear_error(&error);
    g_object_unref(collection);
    g_object_unref(service);
}

}  // namespace keyring_probe
