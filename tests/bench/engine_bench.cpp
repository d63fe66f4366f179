// Engine overhead against raw liblinphone, run by hand:
//   build/bin/engine_bench   (from build/bin; starts its own Kamailio)
//
// - Idle iteration: zov_sip_iterate against linphone_core_iterate on the same
//   core, both with no call and no transfer.
// - Registration: REGISTER to Ok through zov_sip_register, against the same
//   account built with raw liblinphone calls on the same core.
// - Call set-up: INVITE to Connected with a peer that answers at once,
//   through zov_sip_call against linphone_core_invite_address_with_params.
#include <benchmark/benchmark.h>
#include <linphone/core.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine_state.h"
#include "kamailio_server.h"
#include "sip_peer.h"
#include "wait_until.h"
#include "zov_sip.h"

namespace {

using Clock = std::chrono::steady_clock;
using zov::test::WaitUntil;

void BM_IdleIterateEngine(benchmark::State& state) {
    zov_sip_start();
    for (auto _ : state) zov_sip_iterate();
    zov_sip_stop();
}
BENCHMARK(BM_IdleIterateEngine);

void BM_IdleIterateRaw(benchmark::State& state) {
    zov_sip_start();
    for (auto _ : state) linphone_core_iterate(g_engine.core);
    zov_sip_stop();
}
BENCHMARK(BM_IdleIterateRaw);

// "sip:<user@>host:port;transport=udp" on the tests' provider.
std::string ProviderUri(const std::string& user = "") {
    return "sip:" + (user.empty() ? "" : user + "@") + zov::test::kProviderHost + ":" +
           std::to_string(zov::test::kProviderPort) + ";transport=udp";
}

LinphoneAccount* RawRegister(LinphoneCore* core) {
    LinphoneAccountParams* params = linphone_core_create_account_params(core);
    LinphoneAddress* identity = linphone_address_new("sip:1001@127.0.0.1");
    linphone_account_params_set_identity_address(params, identity);
    linphone_account_params_set_server_addr(params, ProviderUri().c_str());
    linphone_account_params_enable_register(params, TRUE);
    linphone_account_params_set_expires(params, 300);
    LinphoneAuthInfo* auth =
        linphone_auth_info_new("1001", nullptr, "senha1001", nullptr, nullptr, "127.0.0.1");
    linphone_core_add_auth_info(core, auth);
    LinphoneAccount* account = linphone_core_create_account(core, params);
    linphone_core_add_account(core, account);
    linphone_core_set_default_account(core, account);
    linphone_auth_info_unref(auth);
    linphone_address_unref(identity);
    linphone_account_params_unref(params);
    return account;
}

void RemoveRaw(LinphoneCore* core, LinphoneAccount* account) {
    linphone_core_remove_account(core, account);
    linphone_account_unref(account);
    linphone_core_clear_all_auth_info(core);
}

void BM_RegisterEngine(benchmark::State& state) {
    zov_sip_start();
    for (auto _ : state) {
        const auto begin = Clock::now();
        zov_sip_register("1001", "senha1001");
        WaitUntil([] { return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    zov_sip_stop();
}
BENCHMARK(BM_RegisterEngine)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_RegisterRaw(benchmark::State& state) {
    zov_sip_start();
    LinphoneCore* core = g_engine.core;
    for (auto _ : state) {
        const auto begin = Clock::now();
        LinphoneAccount* account = RawRegister(core);
        WaitUntil([&] { return linphone_account_get_state(account) == LinphoneRegistrationOk; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        RemoveRaw(core, account);
    }
    zov_sip_stop();
}
BENCHMARK(BM_RegisterRaw)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

bool Talking(int code) {
    return code == LinphoneCallStateConnected || code == LinphoneCallStateStreamsRunning;
}

void BM_CallSetupEngine(benchmark::State& state) {
    zov::test::SipPeer callee("1002", "senha1002");
    callee.SetAutoAnswer(true);
    zov_sip_start();
    zov_sip_register("1001", "senha1001");
    WaitUntil([&] {
        return zov_sip_registration_state() == ZOV_SIP_REGISTRATION_OK && callee.Registered();
    });
    for (auto _ : state) {
        const auto begin = Clock::now();
        zov_sip_call("1002");
        WaitUntil([] { return Talking(zov_sip_call_state()); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        zov_sip_hangup();
        WaitUntil(
            [&] { return zov_sip_call_state() == ZOV_SIP_CALL_NONE && callee.LiveCalls() == 0; });
    }
    zov_sip_stop();
}
BENCHMARK(BM_CallSetupEngine)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_CallSetupRaw(benchmark::State& state) {
    zov::test::SipPeer callee("1002", "senha1002");
    callee.SetAutoAnswer(true);
    zov_sip_start();
    LinphoneCore* core = g_engine.core;
    LinphoneAccount* account = RawRegister(core);
    WaitUntil([&] {
        return linphone_account_get_state(account) == LinphoneRegistrationOk && callee.Registered();
    });
    for (auto _ : state) {
        const auto begin = Clock::now();
        LinphoneAddress* target = linphone_address_new(ProviderUri("1002").c_str());
        LinphoneCallParams* params = linphone_core_create_call_params(core, nullptr);
        linphone_call_params_enable_video(params, FALSE);
        LinphoneCall* call = linphone_core_invite_address_with_params(core, target, params);
        linphone_call_ref(call);
        linphone_call_params_unref(params);
        linphone_address_unref(target);
        WaitUntil([&] { return Talking(linphone_call_get_state(call)); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        linphone_call_terminate(call);
        WaitUntil([&] {
            return linphone_call_get_state(call) == LinphoneCallStateReleased &&
                   callee.LiveCalls() == 0;
        });
        linphone_call_unref(call);
    }
    RemoveRaw(core, account);
    zov_sip_stop();
}
BENCHMARK(BM_CallSetupRaw)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string error = zov::test::KamailioServer::Start();
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Every wait runs the engine's main loop besides the peers'.
    const zov::test::PollStep engineIteration(zov_sip_iterate);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zov::test::KamailioServer::Stop();
    return 0;
}
