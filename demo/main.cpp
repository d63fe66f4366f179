// zov_demo_peer: the other phone of the demo. It registers one extension on
// the local provider and answers the softphone's calls; see demo_options.cpp
// for its options. Exit codes: 0 after SIGTERM or SIGINT, 1 when it cannot
// start, 2 for a wrong command line.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "answering_phone.h"
#include "demo_options.h"

namespace {

constexpr char kPasswordVariable[] = "ZOV_DEMO_PASSWORD";
// Files liblinphone needs from the runtime folder: without the vCard grammar
// it aborts the whole process while starting, so their absence is caught here.
constexpr const char* kRequiredFiles[] = {"share/belr/grammars/vcard_grammar",
                                          "share/belr/grammars/sdp_grammar", zovpeer::kVoiceFile};
constexpr auto kTick = std::chrono::milliseconds(20);

volatile std::sig_atomic_t gStopRequested = 0;

void RequestStop(int) { gStopRequested = 1; }

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        // A SIGINT ignored by whoever started us (a script running us in the
        // background) stays ignored, so that Ctrl-C reaches only the script,
        // which then stops us in order.
        if (signal == SIGINT && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

// Resources resolve against the current folder, as in the softphone.
bool EnterRuntimeFolder(std::string* error) {
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure || chdir(self.parent_path().c_str()) != 0) {
        *error = "cannot enter the program's own folder";
        return false;
    }
    for (const char* file : kRequiredFiles) {
        if (!std::filesystem::exists(file, failure)) {
            *error =
                self.parent_path().string() + "/" + file + " is missing; build the project again";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    demo::DemoOptions options;
    std::string error;
    switch (demo::ParseDemoOptions(argc, argv, kPasswordVariable, &options, &error)) {
        case demo::ParseOutcome::ShowHelp:
            std::fputs(demo::kDemoUsage, stdout);
            return 0;
        case demo::ParseOutcome::Invalid:
            std::fprintf(stderr, "zov_demo_peer: %s\n", error.c_str());
            return 2;
        case demo::ParseOutcome::Run:
            break;
    }
    if (!EnterRuntimeFolder(&error)) {
        std::fprintf(stderr, "zov_demo_peer: %s\n", error.c_str());
        return 1;
    }
    CatchStopSignals();

    demo::AnsweringPhone phone(std::move(options));
    if (!phone.Start(&error)) {
        std::fprintf(stderr, "zov_demo_peer: %s\n", error.c_str());
        return 1;
    }
    while (gStopRequested == 0) {
        phone.Iterate();
        std::this_thread::sleep_for(kTick);
    }
    phone.Stop();
    return 0;
}
