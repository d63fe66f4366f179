#include "sipp_peer.h"

#include <unistd.h>

#include <filesystem>

#include "child_process.h"
#include "wait_until.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kListenDeadline = 10s;
constexpr auto kStopGrace = 3s;

std::string SippBinary() {
    for (const char* candidate : {"/usr/bin/sipp", "/usr/local/bin/sipp"}) {
        if (access(candidate, X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

std::unique_ptr<SippPeer> SippPeer::Start(const std::string& scenarioFile, int port) {
    std::unique_ptr<SippPeer> peer(new SippPeer);
    const std::string scenario = scenarioFile.starts_with('/')
                                     ? scenarioFile
                                     : std::string(ZOV_FIXTURES_DIR) + "/sipp/" + scenarioFile;
    const std::string binary = SippBinary();
    if (binary.empty()) {
        peer->error_ = "sipp was not found; run scripts/install-deps.sh (package sip-tester)";
        return peer;
    }
    if (!std::filesystem::exists(scenario)) {
        peer->error_ = "the SIPp scenario " + scenario + " is missing";
        return peer;
    }
    if (detail::UdpPortTaken("127.0.0.1", port)) {
        peer->error_ = "UDP 127.0.0.1:" + std::to_string(port) +
                       " is already in use by another process; stop it before running the tests";
        return peer;
    }
    peer->workDir_ = detail::MakeTempDir("zov-sipp");
    if (peer->workDir_.empty()) {
        peer->error_ = "cannot create a work folder for sipp";
        return peer;
    }

    // Media and control ports follow the signalling port, so that two peers
    // on different ports never fight over sipp's fixed defaults (6000, 8888).
    const std::vector<std::string> argv = {binary,
                                           "-sf",
                                           scenario,
                                           "-i",
                                           "127.0.0.1",
                                           "-p",
                                           std::to_string(port),
                                           "-bind_local",
                                           "-mi",
                                           "127.0.0.1",
                                           "-mp",
                                           std::to_string(port + 10000),
                                           "-ci",
                                           "127.0.0.1",
                                           "-cp",
                                           std::to_string(port + 20000),
                                           "-nostdin",
                                           "-trace_err",
                                           "-error_file",
                                           peer->workDir_ + "/errors.log"};
    peer->pid_ = detail::SpawnChild(argv, "/dev/null", peer->workDir_ + "/sipp.err", &peer->error_);
    if (peer->pid_ < 0) return peer;

    bool exited = false;
    WaitUntil(
        [&] {
            exited = !peer->Running();
            return exited || detail::UdpPortListed(port);
        },
        kListenDeadline);
    if (!exited && !detail::UdpPortListed(port)) {
        peer->error_ =
            "sipp did not listen on UDP 127.0.0.1:" + std::to_string(port) + " within 10 s";
        detail::StopChild(peer->pid_, kStopGrace);
        peer->pid_ = -1;
    }
    return peer;
}

SippPeer::~SippPeer() {
    if (pid_ > 0) detail::StopChild(pid_, kStopGrace);
    detail::RemoveTree(workDir_);
}

bool SippPeer::Running() const {
    if (pid_ <= 0) return false;
    std::string how;
    if (!detail::ChildExited(pid_, &how)) return true;
    pid_ = -1;
    error_ = "sipp " + how;
    const std::string said = detail::TailOfFile(workDir_ + "/sipp.err", 2048);
    if (!said.empty()) error_ += "; it said:\n" + said;
    return false;
}

std::string SippPeer::Error() const {
    Running();
    return error_;
}

}  // namespace zov::test
