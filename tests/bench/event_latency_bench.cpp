// How long a call's state change takes from liblinphone's callback to the UI
// module's handler, run by hand:
//   build/bin/event_latency_bench [calls]   (from build/bin; default 1000)
//
// The real engine, event pump, channel handler, messenger and gateway in one
// process, the pump on a 20 ms timer as in the host, against Kamailio and a
// liblinphone peer that answers at once. Each call is placed and hung up from
// the gateway; every change of the gateway's call state is timed from the
// latest call-state callback liblinphone gave the engine's core.
//
// Two kinds of change are reported apart: those liblinphone reports while
// the pump iterates it (the peer answered), which reach the UI in the same
// tick, and those a channel call makes itself (placing, hanging up), whose
// callback runs inside that call and which the next tick reports, so they
// wait up to one tick by design.
#include <linphone/core.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "await.h"
#include "engine_state.h"
#include "kamailio_server.h"
#include "sip_gateway.h"
#include "sip_peer.h"
#include "test_host.h"
#include "zov_sip.h"

namespace {

using Clock = std::chrono::steady_clock;
using zov::SipCallState;

constexpr auto kPumpInterval = std::chrono::milliseconds(20);

struct LastCallback {
    Clock::time_point at;
    bool duringPump = false;
};
LastCallback g_lastCallback;
bool g_pumping = false;

void OnCallState(LinphoneCore*, LinphoneCall*, LinphoneCallState, const char*) {
    g_lastCallback = {Clock::now(), g_pumping};
}

void Report(const char* kind, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double fraction) {
        return ms[static_cast<size_t>(fraction * double(ms.size() - 1) + 0.5)];
    };
    const auto late =
        ms.end() - std::upper_bound(ms.begin(), ms.end(), double(kPumpInterval.count()));
    std::printf("%-32s %5zu changes  p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms  over one tick %ld\n",
                kind, ms.size(), at(0.5), at(0.99), ms.back(), static_cast<long>(late));
}

bool Settled(QFuture<zov::ChannelResult<void>> future) {
    const auto result = zov::test::await(future);
    return result && result->ok();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The waits deliver Qt's events (the pump's timer, the channel's
    // replies) and iterate the peer.
    const zov::test::QtEventsBetweenPolls qtEvents;
    const int calls = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (const std::string error = zov::test::KamailioServer::Start(); !error.empty()) {
        std::fprintf(stderr, "Kamailio: %s\n", error.c_str());
        return 1;
    }
    int status = 1;
    {
        zov::test::TestHost host;
        zov::SipGateway& gateway = zov::SipGateway::instance();
        gateway.attach(&host.uiSide());
        QTimer pump;
        QObject::connect(&pump, &QTimer::timeout, [&] {
            g_pumping = true;
            host.pumpOnce();
            g_pumping = false;
        });
        pump.start(kPumpInterval);

        std::vector<double> inTick;
        std::vector<double> madeByACall;
        QObject context;
        const zov::Subscription listening = gateway.callState().addListener(&context, [&] {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - g_lastCallback.at).count();
            (g_lastCallback.duringPump ? inTick : madeByACall).push_back(ms);
        });
        const auto state = [&] { return gateway.callState().value().state; };

        const bool started = Settled(gateway.initialize());
        zov::test::SipPeer callee("1002", "senha1002");
        callee.SetAutoAnswer(true);
        if (!started ||
            !Settled(
                gateway.registerExtension(QStringLiteral("1001"), QStringLiteral("senha1001"))) ||
            !zov::test::WaitUntil([&] {
                return callee.Registered() &&
                       zov_sip_registration_state() == LinphoneRegistrationOk;
            })) {
            std::fprintf(stderr, "could not start and register\n");
        } else {
            LinphoneCoreCbs* callbacks = linphone_factory_create_core_cbs(linphone_factory_get());
            linphone_core_cbs_set_call_state_changed(callbacks, OnCallState);
            linphone_core_add_callbacks(g_engine.core, callbacks);

            int placed = 0;
            for (; placed < calls; ++placed) {
                if (!Settled(gateway.call(QStringLiteral("1002"))) ||
                    !zov::test::WaitUntil([&] { return state() == SipCallState::Connected; }) ||
                    !Settled(gateway.hangup()) ||
                    !zov::test::WaitUntil([&] { return state() == SipCallState::Idle; })) {
                    std::fprintf(stderr, "call %d did not go through\n", placed + 1);
                    break;
                }
            }
            linphone_core_remove_callbacks(g_engine.core, callbacks);
            linphone_core_cbs_unref(callbacks);
            if (placed == calls) {
                std::printf("%d calls, pump tick %lld ms; callback to UI handler:\n", calls,
                            static_cast<long long>(kPumpInterval.count()));
                Report("reported while the pump iterates", inTick);
                Report("made by a channel call", madeByACall);
                status = 0;
            }
        }
        gateway.attach(nullptr);
        zov_sip_stop();
    }
    zov::test::KamailioServer::Stop();
    return status;
}
