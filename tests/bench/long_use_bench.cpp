// Long use of the SIP engine, run by hand (scripts/long-use.sh runs it):
//   build/bin/long_use_bench [calls] [talk-seconds]
//   (from build/bin; defaults 500 calls of 3 s)
//
// Calls the demo peer as 1001 again and again through the engine's C
// interface, as the host's pump drives it: place the call, wait until the
// peer has answered and the media runs, talk, hang up, wait until the call is
// gone and take its record. The peer is the demo's answering phone in a
// process of its own, answering at once, so what this process holds is the
// engine and liblinphone alone. Prints the resident memory, the heap in use
// and the open file descriptors after call 50 and after the last call, and
// every 50 calls; then once more after the engine has idled past the SIP
// layer's hold on finished calls.
//
// Why each call talks a while: over UDP the SIP layer keeps a finished call's
// transactions (and the call's state they point at, some 50 KiB) for 32 s to
// absorb late retransmissions. Calls back to back, several a second, fill
// that window with a hundred and more finished calls, so the figures would
// measure the window filling up rather than what each call leaves behind.
// With 3 s calls the window holds about ten at call 50 and at call 500 alike.
// Talk 0 s still runs them back to back, as a stress.
#include <dirent.h>
#include <linphone/core.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "demo_line.h"
#include "finished_call.h"
#include "zov_sip.h"

namespace {

using namespace std::chrono_literals;
using zovbench::Pump;

constexpr int kFirstMark = 50;
// Longer than the SIP layer's 32 s hold on a finished call's transactions.
constexpr auto kSettle = 40s;
// Longer than any call here: the bench hangs up, never the peer.
constexpr int kPeerHangupSeconds = 600;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

int OpenDescriptors() {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(folder);
    return count - 1;  // the listing's own descriptor
}

// Bytes the allocations hold now, apart from what the allocator keeps of
// freed ones: tells memory still in use from a high-water mark.
double HeapInUseMiB() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

struct Mark {
    int call = 0;
    long residentKiB = 0;
    double heapMiB = 0;
    int descriptors = 0;
};

Mark Measure(int call) { return {call, ResidentKiB(), HeapInUseMiB(), OpenDescriptors()}; }

void Print(const char* when, const Mark& mark) {
    std::printf("%s: resident %6.1f MiB, heap in use %5.1f MiB, %3d open descriptors\n", when,
                mark.residentKiB / 1024.0, mark.heapMiB, mark.descriptors);
    std::fflush(stdout);
}

bool Talking() {
    const int32_t state = zov_sip_call_state();
    return state == LinphoneCallStateConnected || state == LinphoneCallStateStreamsRunning;
}

// One call through; false with a reason on stderr when it did not go through.
bool PlaceOneCall(int number, std::chrono::seconds talk) {
    if (zov_sip_call("1002") != 0) {
        std::fprintf(stderr, "call %d: the engine refused to place it\n", number);
        return false;
    }
    if (!Pump([] { return zov_sip_call_state() == LinphoneCallStateStreamsRunning; })) {
        std::fprintf(stderr, "call %d: never connected (state %d)\n", number, zov_sip_call_state());
        return false;
    }
    if (Pump([] { return !Talking(); }, talk)) {
        std::fprintf(stderr, "call %d: ended while talking\n", number);
        return false;
    }
    if (zov_sip_hangup() != 0 || !Pump([] { return zov_sip_call_state() == -1; })) {
        std::fprintf(stderr, "call %d: did not end\n", number);
        return false;
    }
    std::vector<FinishedCall> records;
    Pump([&] {
        for (FinishedCall& record : take_finished_calls()) records.push_back(std::move(record));
        return !records.empty();
    });
    if (records.size() != 1 || !records[0].answered) {
        std::fprintf(stderr, "call %d: %zu records instead of one answered call\n", number,
                     records.size());
        return false;
    }
    return !Talking();
}

}  // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::atoi(argv[1]) : 500;
    const std::chrono::seconds talk(argc > 2 ? std::atoi(argv[2]) : 3);
    if (calls < kFirstMark || talk.count() < 0) {
        std::fprintf(stderr, "at least %d calls, and talk seconds not below 0\n", kFirstMark);
        return 2;
    }
    zovbench::DemoLine line(kPeerHangupSeconds);
    int status = 1;
    if (!line.error().empty()) {
        std::fprintf(stderr, "%s\n", line.error().c_str());
    } else {
        Mark first;
        int placed = 0;
        char when[32];
        while (placed < calls && PlaceOneCall(placed + 1, talk)) {
            ++placed;
            if (placed == kFirstMark) first = Measure(placed);
            std::snprintf(when, sizeof when, "after call %4d", placed);
            if (placed % 50 == 0) Print(when, Measure(placed));
        }
        if (placed == calls) {
            const Mark last = Measure(placed);
            std::printf(
                "%d calls of %lld s through the engine: resident %+.1f MiB, heap in use "
                "%+.1f MiB and %+d descriptors from call %d to call %d\n",
                calls, static_cast<long long>(talk.count()),
                (last.residentKiB - first.residentKiB) / 1024.0, last.heapMiB - first.heapMiB,
                last.descriptors - first.descriptors, first.call, last.call);
            std::fflush(stdout);
            Pump([] { return false; }, kSettle);
            std::snprintf(when, sizeof when, "idle %lld s later",
                          static_cast<long long>(kSettle.count()));
            Print(when, Measure(placed));
            status = 0;
        }
    }
    return status;
}
