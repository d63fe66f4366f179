#include <linphone/core.h>

#include "idle_iteration.h"
#include "provider_fixture.h"

namespace zov::test {
namespace {

using RegistrationTest = ProviderTest;

int AccountCount() {
    return static_cast<int>(bctbx_list_size(linphone_core_get_account_list(g_engine.core)));
}
int AuthInfoCount() {
    return static_cast<int>(bctbx_list_size(linphone_core_get_auth_info_list(g_engine.core)));
}

TEST_F(RegistrationTest, RightPasswordRegistersAndWrongPasswordFails) {
    StartRegistered();
    ASSERT_EQ(zov_sip_register(kExt1002.user, "not-the-password"), 0);
    EXPECT_TRUE(WaitUntil([] {
        return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_FAILED;
    })) << "state "
        << zov_sip_registration_state();
}

TEST_F(RegistrationTest, SwitchingOffReadsZeroAtOnceAndOnRegistersAgain) {
    StartRegistered();
    ASSERT_EQ(zov_sip_set_registration_enabled(false), 0);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_NONE);
    WaitUntil(
        [] { return linphone_account_get_state(g_engine.account) == LinphoneRegistrationCleared; });
    EXPECT_EQ(linphone_account_get_state(g_engine.account), LinphoneRegistrationCleared);
    EXPECT_EQ(zov_sip_set_registration_enabled(false), 0) << "already off is not a failure";
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_NONE);

    ASSERT_EQ(zov_sip_set_registration_enabled(true), 0);
    EXPECT_TRUE(WaitUntil([] { return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK; }));
}

TEST_F(RegistrationTest, SwitchingOnWhileOnSendsAFreshRegister) {
    StartRegistered();
    std::set<int> seen;
    ASSERT_EQ(zov_sip_set_registration_enabled(true), 0);
    seen.insert(zov_sip_registration_state());
    ASSERT_TRUE(WaitUntil([&] {
        seen.insert(zov_sip_registration_state());
        return seen.size() > 1 && zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK;
    })) << "no new REGISTER went out";
    EXPECT_TRUE(seen.count(ZOV_SIP_REGISTRATION_PROGRESS) || seen.count(5))
        << "a refresh passes through progress";
}

TEST_F(RegistrationTest, SecondRegisterReplacesTheFirstAccount) {
    StartRegistered();
    LinphoneAccount* first = g_engine.account;
    ASSERT_EQ(zov_sip_register(kExt1002.user, kExt1002.password), 0);
    EXPECT_NE(g_engine.account, first);
    EXPECT_EQ(AccountCount(), 1);
    EXPECT_EQ(AuthInfoCount(), 1);
    ASSERT_TRUE(WaitUntil([] { return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK; }));

    // Calls to the new extension reach the engine.
    SipPeer& caller = AddPeer(kExt1003);
    ASSERT_TRUE(caller.Dial(kExt1002.user));
    EXPECT_TRUE(WaitForCallState({LinphoneCallStateIncomingReceived}));
    EXPECT_STREQ(zov_sip_call_peer(), "1003");
}

TEST_F(RegistrationTest, RefusedArgumentsKeepTheAccountRegistered) {
    StartRegistered();
    LinphoneAccount* account = g_engine.account;
    const struct {
        const char* extension;
        const char* password;
    } refused[] = {
        {nullptr, "x"}, {"", "x"},         {"10 01", "x"}, {"10a1", "x"},
        {"1001", ""},   {"1001", nullptr}, {" 1001", "x"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(zov_sip_register(c.extension, c.password), -1)
            << (c.extension ? c.extension : "(null)");
    }
    EXPECT_EQ(g_engine.account, account);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_OK);
}

TEST_F(RegistrationTest, ExtensionWithDialSignsIsAccepted) {
    ASSERT_EQ(zov_sip_start(), 0);
    for (const char* extension : {"12*3#", "+5511", "#"}) {
        ASSERT_EQ(zov_sip_register(extension, "x"), 0) << extension;
        EXPECT_EQ(AccountCount(), 1);
        const LinphoneAddress* identity = linphone_account_params_get_identity_address(
            linphone_account_get_params(g_engine.account));
        EXPECT_STREQ(linphone_address_get_username(identity), extension);
        EXPECT_STREQ(linphone_address_get_domain(identity), "127.0.0.1");
    }
}

TEST_F(RegistrationTest, SwitchingWithoutAnAccountIsRefused) {
    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_EQ(zov_sip_set_registration_enabled(true), -1);
    EXPECT_EQ(zov_sip_set_registration_enabled(false), -1);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_NONE);
}

TEST_F(RegistrationTest, RegistrationDoesNotOutliveTheEngine) {
    StartRegistered();
    zov_sip_stop();
    EXPECT_EQ(g_engine.account, nullptr);
    EXPECT_EQ(g_engine.auth_info, nullptr);
    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_NONE);
    KeepPollingFor(std::chrono::milliseconds(200));
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_NONE);
}

// With nothing under way liblinphone iterates on every tenth tick of the
// host's pump; an operation that starts something, and everything a call
// brings, has it iterate on every tick again; readings taken on a tick it was
// left alone come from its last look.
TEST_F(RegistrationTest, AnIdleEngineLeavesLiblinphoneAloneNineTicksInTen) {
    SipPeer& peer = AddPeer(kExt1002);
    StartRegistered();
    const auto iterationsOver = [](int ticks) {
        const uint64_t before = liblinphone_iterations();
        for (int i = 0; i < ticks; ++i) zov_sip_iterate();
        return liblinphone_iterations() - before;
    };
    iterationsOver(1);  // the registration's last answer seen: idle from here
    EXPECT_EQ(iterationsOver(100), 10u) << "idle and registered";
    EXPECT_EQ(iterationsOver(3), 0u);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_OK) << "kept while left alone";
    EXPECT_EQ(zov_sip_call_state(), ZOV_SIP_CALL_NONE);

    // An operation between idle ticks shows in the very next read, not at
    // liblinphone's next iteration.
    ASSERT_EQ(zov_sip_set_registration_enabled(false), 0);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_NONE);
    ASSERT_EQ(zov_sip_set_registration_enabled(true), 0);
    EXPECT_EQ(iterationsOver(1), 1u) << "the tick after a fresh REGISTER";
    ASSERT_TRUE(WaitUntil([] { return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK; }));

    ConnectTo(peer);
    EXPECT_EQ(iterationsOver(20), 20u) << "during a call";
    ASSERT_EQ(zov_sip_hangup(), 0);
    WaitForNoCallAndTakeRecords(1);
    iterationsOver(1);
    EXPECT_EQ(iterationsOver(100), 10u) << "idle again once the call is gone";
}

}  // namespace
}  // namespace zov::test
