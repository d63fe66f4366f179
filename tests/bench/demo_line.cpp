#include "demo_line.h"

#include <linphone/core.h>

#include <cstdlib>

#include "child_process.h"
#include "kamailio_server.h"

namespace zovbench {

using zov::test::detail::ChildExited;
using zov::test::detail::SpawnChild;
using zov::test::detail::StopChild;

DemoLine::DemoLine(int peerHangupSeconds) {
    if (std::string error = zov::test::KamailioServer::Start(); !error.empty()) {
        error_ = "Kamailio: " + error;
        return;
    }
    providerStarted_ = true;
    // The demo peer reads its password from the environment, never argv.
    setenv("ZOV_DEMO_PASSWORD", "senha1002", 1);
    scratch_ = zov::test::detail::MakeTempDir("zov-bench");
    const std::string peerOutput = scratch_ + "/peer.out";
    std::string error;
    peer_ = SpawnChild({ZOV_DEMO_PEER_PATH, "--extension", "1002", "--ring-seconds", "0",
                        "--hangup-seconds", std::to_string(peerHangupSeconds)},
                       peerOutput, scratch_ + "/peer.err", &error);
    unsetenv("ZOV_DEMO_PASSWORD");
    if (peer_ < 0) {
        error_ = "demo peer: " + error;
        return;
    }
    const auto peerRegistered = [&] {
        return zov::test::detail::TailOfFile(peerOutput, 4096).find("registered on") !=
               std::string::npos;
    };
    if (zov_sip_start() != 0 || zov_sip_register("1001", "senha1001") != 0 || !Pump([&] {
            return zov_sip_registration_state() == LinphoneRegistrationOk && peerRegistered();
        })) {
        error_ = "the engine and the demo peer could not both register";
    }
}

DemoLine::~DemoLine() {
    zov_sip_stop();
    std::string how;
    if (peer_ > 0 && !ChildExited(peer_, &how)) StopChild(peer_, std::chrono::seconds(5));
    if (providerStarted_) zov::test::KamailioServer::Stop();
    if (!scratch_.empty()) zov::test::detail::RemoveTree(scratch_);
}

}  // namespace zovbench
