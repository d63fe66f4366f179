/*
 * Looks up the description of the default sink or source by asking the PulseAudio server in three
 * chained replies: context ready, server info, device info. The callbacks share one Lookup on the
 * stack of DefaultEndpointName, which drives the loop until a callback sets done or the time
 * budget ends. All of it runs on the caller's thread, so Lookup needs no lock.
 */
#include <pulse/pulseaudio.h>

#include "build_settings.h"
#include "default_audio_endpoint.h"

namespace zov::platform {
namespace {

// done means the chain has ended, not that it succeeded: with name still empty the answer is
// nullopt.
struct Lookup {
    bool capture = false;
    bool done = false;
    std::optional<std::string> name;
};

template <typename Info>
void OnDeviceInfo(pa_context*, const Info* info, int endOfList, void* userdata) {
    auto* lookup = static_cast<Lookup*>(userdata);
    // The reply comes as a call for the device and then a closing call, whose nonzero flag marks
    // the end or an error. The closing call carries no info, so it must return before info is
    // read.
    if (endOfList != 0) {
        lookup->done = true;
        return;
    }
    if (info->description != nullptr) lookup->name = info->description;
}

void OnServerInfo(pa_context* context, const pa_server_info* info, void* userdata) {
    auto* lookup = static_cast<Lookup*>(userdata);
    const char* device = lookup->capture ? info->default_source_name : info->default_sink_name;
    pa_operation* operation = nullptr;
    if (device != nullptr) {
        operation = lookup->capture ? pa_context_get_source_info_by_name(
                                          context, device, OnDeviceInfo<pa_source_info>, lookup)
                                    : pa_context_get_sink_info_by_name(
                                          context, device, OnDeviceInfo<pa_sink_info>, lookup);
    }
    if (operation == nullptr) {
        lookup->done = true;
        return;
    }
    // Dropping the reference does not cancel the request; its callback still runs from the loop.
    pa_operation_unref(operation);
}

void OnStateChanged(pa_context* context, void* userdata) {
    auto* lookup = static_cast<Lookup*>(userdata);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            if (pa_operation* operation =
                    pa_context_get_server_info(context, OnServerInfo, lookup)) {
                pa_operation_unref(operation);
            } else {
                lookup->done = true;
            }
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            lookup->done = true;
            break;
        default:
            break;
    }
}

// A private, non-threaded main loop driven here with a deadline, so the
// caller's thread blocks for at most the budget and no thread is left behind.
void RunUntilDone(pa_mainloop* loop, const Lookup& lookup) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kEndpointLookupBudget;
    while (!lookup.done) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        // A negative timeout would make the poll wait without limit. The cast to int below holds
        // for remainders up to about 2147 seconds, counted in microseconds.
        if (left.count() <= 0) return;
        if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 ||
            pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
            return;
        }
    }
}

}  // namespace

std::optional<std::string> DefaultEndpointName(bool capture) {
    Lookup lookup;
    lookup.capture = capture;
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) return std::nullopt;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), zov::kProductName);
    if (context != nullptr) {
        pa_context_set_state_callback(context, OnStateChanged, &lookup);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            RunUntilDone(loop, lookup);
        }
        // An answer cut off by the deadline is no answer.
        if (!lookup.done) lookup.name.reset();
        // Disconnecting moves the context to TERMINATED, which would otherwise call OnStateChanged
        // again.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return lookup.name;
}

}  // namespace zov::platform
