// Hours of call audio through the engine, run by hand (scripts/soak-audio.sh
// runs it under gdb, with the tests' PulseAudio):
//   build/bin/audio_soak_bench [calls] [minutes per call]   (4 and 45)
//
// Each call to the demo peer streams through PulseAudio for the whole time
// while the user's in-call changes come and go as in real use: the
// microphone muted and unmuted every few seconds, both gains moved, and the
// call moved between the sound devices every minute. A process that aborts
// (a library assertion) or a call that drops ends the run early; the last
// line says how much call audio went through.
#include <linphone/core.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo_line.h"
#include "finished_call.h"
#include "zov_sip.h"

namespace {

using namespace std::chrono_literals;
using zovbench::Pump;

constexpr auto kMuteEvery = 5s;
constexpr auto kGainEvery = 7s;
constexpr auto kDeviceEvery = 60s;
constexpr double kGains[] = {-6.0, 0.0, 3.0};

std::vector<std::string> DeviceIds(bool input) {
    std::vector<std::string> ids{""};  // the default device
    const int32_t count = zov_sip_list_audio_devices(input);
    for (int32_t i = 0; i < count; ++i) ids.emplace_back(zov_sip_listed_audio_device_id(input, i));
    return ids;
}

bool Talking() { return zov_sip_call_state() == LinphoneCallStateStreamsRunning; }

// One call for `length`, changed as it goes; false when it did not last.
bool TalkOneCall(int number, std::chrono::minutes length) {
    if (const int32_t refused = zov_sip_call("1002"); refused != 0) {
        std::fprintf(stderr, "call %d: the engine refused it (%d, registration %d)\n", number,
                     refused, zov_sip_registration_state());
        return false;
    }
    if (!Pump(Talking)) {
        std::fprintf(stderr, "call %d: never connected (state %d, error %d)\n", number,
                     zov_sip_call_state(), zov_sip_take_call_error());
        return false;
    }
    const std::vector<std::string> inputs = DeviceIds(true);
    const std::vector<std::string> outputs = DeviceIds(false);
    const auto start = std::chrono::steady_clock::now();
    auto nextMute = start + kMuteEvery;
    auto nextGain = start + kGainEvery;
    auto nextDevice = start + kDeviceEvery;
    size_t changes = 0;
    bool muted = false;
    for (auto now = start; now - start < length; now = std::chrono::steady_clock::now()) {
        if (!Pump([] { return false; }, 1s) && !Talking() &&
            zov_sip_call_state() != LinphoneCallStateUpdating) {
            std::fprintf(stderr, "call %d: dropped after %lld s (state %d)\n", number,
                         static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::seconds>(now - start).count()),
                         zov_sip_call_state());
            return false;
        }
        if (now >= nextMute) {
            muted = !muted;
            zov_sip_set_microphone_muted(muted);
            nextMute += kMuteEvery;
        }
        if (now >= nextGain) {
            zov_sip_set_audio_gain(true, kGains[changes % std::size(kGains)]);
            zov_sip_set_audio_gain(false, kGains[(changes + 1) % std::size(kGains)]);
            nextGain += kGainEvery;
        }
        if (now >= nextDevice) {
            ++changes;
            zov_sip_set_audio_device(true, inputs[changes % inputs.size()].c_str());
            zov_sip_set_audio_device(false, outputs[changes % outputs.size()].c_str());
            nextDevice += kDeviceEvery;
        }
    }
    if (zov_sip_hangup() != 0 || !Pump([] { return zov_sip_call_state() == -1; })) {
        std::fprintf(stderr, "call %d: did not end\n", number);
        return false;
    }
    Pump([] { return !take_finished_calls().empty(); });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::atoi(argv[1]) : 4;
    const std::chrono::minutes length(argc > 2 ? std::atoi(argv[2]) : 45);
    if (calls < 1 || length.count() < 1) {
        std::fprintf(stderr, "at least one call of at least one minute\n");
        return 2;
    }
    // The peer must not end a call first.
    zovbench::DemoLine line(static_cast<int>((length + 10min).count() * 60));
    if (!line.error().empty()) {
        std::fprintf(stderr, "%s\n", line.error().c_str());
        return 1;
    }
    int talked = 0;
    while (talked < calls && TalkOneCall(talked + 1, length)) {
        ++talked;
        std::printf("call %d done: %lld min of call audio so far\n", talked,
                    static_cast<long long>(talked * length.count()));
        std::fflush(stdout);
    }
    std::printf("%d of %d calls of %lld min went through\n", talked, calls,
                static_cast<long long>(length.count()));
    return talked == calls ? 0 : 1;
}
