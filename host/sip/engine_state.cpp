#include "engine_state.h"

#include <chrono>
#include <string_view>

#include "engine_clock.h"

SipEngineState g_engine;

namespace {
EngineClock g_clock_override = nullptr;
}

void set_engine_clock_for_testing(EngineClock clock) { g_clock_override = clock; }

int64_t monotonic_now_ns() {
    if (g_clock_override) return g_clock_override();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool is_valid_extension(const char* text) {
    if (text == nullptr || *text == '\0') return false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (std::string_view(ZOV_SIP_DIALABLE_CHARACTERS).find(*c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool call_has_ended(const LinphoneCall* call) {
    switch (linphone_call_get_state(call)) {
        case LinphoneCallStateError:
        case LinphoneCallStateEnd:
        case LinphoneCallStateReleased:
            return true;
        default:
            return false;
    }
}

int engine_call_limit() { return g_engine.transfer_origin != nullptr ? 2 : 1; }

void apply_call_limit() {
    if (g_engine.core != nullptr)
        linphone_core_set_max_calls(g_engine.core, engine_call_limit() + 1);
}

LinphoneCall* current_call() {
    if (g_engine.core == nullptr) return nullptr;
    if (g_engine.transfer_origin != nullptr) {
        if (g_engine.consult_call != nullptr && !call_has_ended(g_engine.consult_call)) {
            return g_engine.consult_call;
        }
        return g_engine.transfer_origin;
    }
    if (LinphoneCall* call = linphone_core_get_current_call(g_engine.core)) return call;
    const bctbx_list_t* calls = linphone_core_get_calls(g_engine.core);
    return calls != nullptr ? static_cast<LinphoneCall*>(bctbx_list_get_data(calls)) : nullptr;
}

std::vector<FinishedCall> take_finished_calls() {
    std::vector<FinishedCall> taken;
    taken.swap(g_engine.finished_calls);
    return taken;
}

bool engine_running() { return g_engine.core != nullptr; }
