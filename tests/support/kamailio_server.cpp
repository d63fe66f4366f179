#include "kamailio_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "child_process.h"
#include "wait_until.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartDeadline = 10s;
constexpr auto kStopGrace = 5s;

std::mutex gMutex;
pid_t gPid = -1;
std::string gRuntimeDir;

std::string KamailioBinary() {
    // PATH often lacks /usr/sbin for ordinary users.
    if (access("/usr/sbin/kamailio", X_OK) == 0) return "/usr/sbin/kamailio";
    if (const char* path = std::getenv("PATH")) {
        std::string dirs = path;
        std::size_t start = 0;
        while (start <= dirs.size()) {
            const auto end = std::min(dirs.find(':', start), dirs.size());
            const std::string candidate = dirs.substr(start, end - start) + "/kamailio";
            if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
    }
    return {};
}

// One OPTIONS to the provider; true when it answers 200 within the wait.
bool AnswersOptions(int attempt) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, kProviderHost, &local.sin_addr);
    sockaddr_in provider = local;
    provider.sin_port = htons(kProviderPort);
    socklen_t len = sizeof local;
    bool answered = false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
        const std::string tag = std::to_string(getpid()) + "-" + std::to_string(attempt);
        const std::string request =
            std::string("OPTIONS sip:") + kProviderHost + " SIP/2.0\r\n" + "Via: SIP/2.0/UDP " +
            kProviderHost + ":" + std::to_string(ntohs(local.sin_port)) +
            ";branch=z9hG4bK-zovprobe-" + tag + "\r\n" +
            "Max-Forwards: 70\r\n"
            "From: <sip:probe@" +
            kProviderHost + ">;tag=" + tag + "\r\n" + "To: <sip:" + kProviderHost + ">\r\n" +
            "Call-ID: zovprobe-" + tag + "\r\n" +
            "CSeq: 1 OPTIONS\r\n"
            "Content-Length: 0\r\n\r\n";
        sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&provider),
               sizeof provider);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) == 1) {
            char reply[2048];
            const ssize_t n = recv(fd, reply, sizeof reply - 1, 0);
            answered = n > 0 && std::string(reply, n).rfind("SIP/2.0 200", 0) == 0;
        }
    }
    close(fd);
    return answered;
}

std::string LogPath() { return gRuntimeDir + "/kamailio.log"; }

std::string ProviderAddress() {
    return std::string("UDP ") + kProviderHost + ":" + std::to_string(kProviderPort);
}

void StopLocked(bool reportLog = true) {
    if (gPid > 0) {
        // Kamailio logs errors only, so anything it said while serving belongs in
        // the test output; what it says while shutting down is routine.
        const std::string log = detail::TailOfFile(LogPath(), 16384);
        if (reportLog && !log.empty()) std::cerr << "Kamailio reported:\n" << log;
        detail::StopChild(gPid, kStopGrace);
        // The main process may exit before every worker has closed the socket;
        // the next program's Start needs the port free.
        WaitUntil([] { return !detail::UdpPortListed(kProviderPort); }, kStopGrace);
        gPid = -1;
    }
    detail::RemoveTree(gRuntimeDir);
    gRuntimeDir.clear();
}

}  // namespace

std::string KamailioServer::Start() {
    std::lock_guard lock(gMutex);
    std::string how;
    if (gPid > 0 && !detail::ChildExited(gPid, &how)) return {};
    gPid = -1;

    const std::string binary = KamailioBinary();
    if (binary.empty()) {
        return "kamailio was not found in /usr/sbin or on PATH; run scripts/install-deps.sh";
    }
    const std::string config = std::string(ZOV_FIXTURES_DIR) + "/kamailio/kamailio.cfg";
    if (!std::filesystem::exists(config)) return "the provider config " + config + " is missing";
    if (detail::UdpPortTaken(kProviderHost, kProviderPort)) {
        return ProviderAddress() +
               " is already in use by another process; stop it before running the tests";
    }
    gRuntimeDir = detail::MakeTempDir("zov-kamailio");
    if (gRuntimeDir.empty()) return "cannot create a runtime folder for Kamailio";

    std::string error;
    gPid = detail::SpawnChild(
        {binary, "-f", config, "-A", "PROVIDER_PORT=" + std::to_string(kProviderPort), "-Y",
         gRuntimeDir, "-DD", "-E"},
        "/dev/null", LogPath(), &error);
    if (gPid < 0) {
        StopLocked();
        return "cannot start Kamailio: " + error;
    }

    int attempt = 0;
    bool exited = false;
    const bool up = WaitUntil(
        [&] {
            exited = detail::ChildExited(gPid, &how);
            return exited || AnswersOptions(++attempt);
        },
        kStartDeadline);
    if (up && !exited) return {};

    std::string message = exited
                              ? "Kamailio " + how + " while starting"
                              : "Kamailio did not answer on " + ProviderAddress() + " within 10 s";
    if (exited) gPid = -1;
    const std::string log = detail::TailOfFile(LogPath(), 4096);
    if (!log.empty()) message += "; it said:\n" + log;
    StopLocked(false);
    return message;
}

void KamailioServer::Stop() {
    std::lock_guard lock(gMutex);
    StopLocked();
}

void KamailioEnvironment::SetUp() {
    const std::string error = KamailioServer::Start();
    if (!error.empty()) FAIL() << error;
}

void KamailioEnvironment::TearDown() { KamailioServer::Stop(); }

}  // namespace zov::test
