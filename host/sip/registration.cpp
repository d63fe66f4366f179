// The one SIP account: create, switch on and off, report its state.
#include <linphone/core.h>

#include <string>

#include "build_settings.h"
#include "engine_state.h"
#include "idle_iteration.h"
#include "zov_sip.h"

// zov_sip_registration_state passes liblinphone's state through.
static_assert(codes_agree(ZOV_SIP_REGISTRATION_NONE, LinphoneRegistrationNone));
static_assert(codes_agree(ZOV_SIP_REGISTRATION_PROGRESS, LinphoneRegistrationProgress));
static_assert(codes_agree(ZOV_SIP_REGISTRATION_OK, LinphoneRegistrationOk));
static_assert(codes_agree(ZOV_SIP_REGISTRATION_CLEARED, LinphoneRegistrationCleared));
static_assert(codes_agree(ZOV_SIP_REGISTRATION_FAILED, LinphoneRegistrationFailed));

namespace {

constexpr int kRegistrationExpirySeconds = 300;

void drop_account() {
    if (g_engine.account != nullptr) {
        linphone_core_remove_account(g_engine.core, g_engine.account);
        linphone_account_unref(g_engine.account);
        g_engine.account = nullptr;
    }
    if (g_engine.auth_info != nullptr) {
        linphone_core_remove_auth_info(g_engine.core, g_engine.auth_info);
        linphone_auth_info_unref(g_engine.auth_info);
        g_engine.auth_info = nullptr;
    }
}

}  // namespace

extern "C" int32_t zov_sip_register(const char* extension, const char* password) {
    wake_iteration();
    if (g_engine.core == nullptr || !is_valid_extension(extension) || password == nullptr ||
        *password == '\0') {
        return -1;
    }
    drop_account();

    const std::string server = std::string("sip:") + zov::kSipDomain + ":" +
                               std::to_string(zov::kSipPort) + ";transport=udp";
    // The identity is sip:<extension>@<domain>. The user part is set, not
    // parsed, so that '#' (reserved in a URI) is escaped instead of making the
    // whole address unparsable.
    LinphoneAddress* address =
        linphone_address_new((std::string("sip:") + zov::kSipDomain).c_str());
    if (address != nullptr && linphone_address_set_username(address, extension) != 0) {
        linphone_address_unref(address);
        address = nullptr;
    }
    LinphoneAccountParams* params = linphone_core_create_account_params(g_engine.core);
    LinphoneAuthInfo* auth =
        linphone_auth_info_new(extension, nullptr, password, nullptr, nullptr, zov::kSipDomain);
    auto release_all = [&] {
        if (auth != nullptr) linphone_auth_info_unref(auth);
        if (address != nullptr) linphone_address_unref(address);
        if (params != nullptr) linphone_account_params_unref(params);
    };
    if (address == nullptr || params == nullptr || auth == nullptr) {
        release_all();
        return -2;
    }

    LinphoneStatus status = linphone_account_params_set_identity_address(params, address);
    if (status == 0) status = linphone_account_params_set_server_addr(params, server.c_str());
    linphone_account_params_enable_register(params, TRUE);
    linphone_account_params_set_expires(params, kRegistrationExpirySeconds);
    if (status != 0) {
        release_all();
        return status;
    }

    g_engine.account = linphone_core_create_account(g_engine.core, params);
    if (g_engine.account == nullptr) {
        release_all();
        return -3;
    }
    linphone_core_add_auth_info(g_engine.core, auth);
    status = linphone_core_add_account(g_engine.core, g_engine.account);
    if (status != 0) {
        linphone_core_remove_auth_info(g_engine.core, auth);
        release_all();
        linphone_account_unref(g_engine.account);
        g_engine.account = nullptr;
        return status;
    }

    linphone_core_set_default_account(g_engine.core, g_engine.account);
    g_engine.auth_info = linphone_auth_info_ref(auth);
    linphone_auth_info_unref(auth);
    linphone_address_unref(address);
    linphone_account_params_unref(params);
    return 0;
}

extern "C" int32_t zov_sip_set_registration_enabled(bool enabled) {
    wake_iteration();
    if (g_engine.core == nullptr || g_engine.account == nullptr || current_call() != nullptr) {
        return -1;
    }
    const LinphoneAccountParams* current = linphone_account_get_params(g_engine.account);
    const bool registered = linphone_account_params_register_enabled(current) != FALSE;
    if (registered == enabled) {
        if (enabled) linphone_account_refresh_register(g_engine.account);
        return 0;
    }
    LinphoneAccountParams* copy = linphone_account_params_clone(current);
    if (copy == nullptr) return -2;
    linphone_account_params_enable_register(copy, enabled ? TRUE : FALSE);
    const LinphoneStatus status = linphone_account_set_params(g_engine.account, copy);
    linphone_account_params_unref(copy);
    return status;
}

extern "C" int32_t zov_sip_registration_state(void) {
    if (g_engine.core == nullptr || g_engine.account == nullptr) return ZOV_SIP_REGISTRATION_NONE;
    static IdleReading reading;
    return reading.Get([]() -> int32_t {
        const LinphoneAccountParams* params = linphone_account_get_params(g_engine.account);
        if (params == nullptr || !linphone_account_params_register_enabled(params)) {
            return ZOV_SIP_REGISTRATION_NONE;
        }
        return linphone_account_get_state(g_engine.account);
    });
}
