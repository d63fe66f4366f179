/*
 * Runs baresip as a child process that registers as a test extension and picks up calls by itself.
 * Start writes a configuration and an account file into a temporary folder, launches the program
 * on them and watches its log for the registration. Running notices when the process has ended and
 * records how, which Error relies on; the destructor stops the process and removes the folder.
 */
#include "baresip_peer.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "child_process.h"
#include "wait_until.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kRegisterDeadline = 10s;
constexpr auto kStopGrace = 3s;
constexpr char kBaresip[] = "/usr/bin/baresip";
constexpr char kModules[] = "/usr/lib/baresip/modules";
constexpr char kSpokenFile[] = "/usr/share/sounds/linphone/hello8000.wav";
// What baresip logs when the provider accepted its registration.
constexpr char kRegisteredLine[] = "200 OK";

// A file that cannot be opened reads as empty, so the log may be asked for before it exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// PCMU only, as the engine offers; no sound card: a recording in (ausine
// plays at 48 kHz only, which a PCMU call cannot take), a file out.
std::string Config(const std::string& dir, int sipPort) {
    // Each peer listens on the loopback address at its own port, so peers running at the same time
    // need different values of sipPort.
    std::ostringstream config;
    config << "poll_method epoll\n"
           << "sip_listen 127.0.0.1:" << sipPort << "\n"
           << "audio_source aufile," << kSpokenFile << "\n"
           << "audio_player aufile," << dir << "/heard.wav\n"
           << "audio_alert aufile," << dir << "/alert.wav\n"
           << "module_path " << kModules << "\n"
           << "module g711.so\nmodule aufile.so\n"
           << "module_app account.so\nmodule_app menu.so\n";
    return config.str();
}

std::string Accounts(const TestExtension& extension) {
    // For user 1002 the line begins with <sip:1002@ and the provider's host and port.
    // answermode=auto is what makes baresip pick up; no code here answers a call.
    return std::string("<sip:") + extension.user + "@" + kProviderHost + ":" +
           std::to_string(kProviderPort) + ";transport=udp>;auth_pass=" + extension.password +
           ";answermode=auto;audio_codecs=PCMU/8000;regint=600\n";
}

}  // namespace

// Never returns null: on failure the peer comes back with error_ set and no running process, and
// its destructor still clears the folder.
std::unique_ptr<BaresipPeer> BaresipPeer::Start(const TestExtension& extension, int sipPort) {
    std::unique_ptr<BaresipPeer> peer(new BaresipPeer);
    if (access(kBaresip, X_OK) != 0) {
        peer->error_ = "baresip was not found; run scripts/install-deps.sh (package baresip)";
        return peer;
    }
    peer->workDir_ = detail::MakeTempDir("zov-baresip");
    // The empty check comes first, or the files would be written to the root folder.
    if (peer->workDir_.empty() ||
        !WriteFile(peer->workDir_ + "/config", Config(peer->workDir_, sipPort)) ||
        !WriteFile(peer->workDir_ + "/accounts", Accounts(extension))) {
        peer->error_ = "cannot write a configuration folder for baresip";
        return peer;
    }
    // Its log is read while it runs: line-buffered, not in blocks.
    const std::vector<std::string> argv = {"/usr/bin/stdbuf", "-oL", kBaresip, "-f",
                                           peer->workDir_};
    peer->pid_ = detail::SpawnChild(argv, peer->workDir_ + "/log", peer->workDir_ + "/log.err",
                                    &peer->error_);
    if (peer->pid_ < 0) return peer;
    if (!WaitUntil(
            [&] {
                // An exit also ends the wait, so a program that dies at once does not cost the
                // full 10 s; the second Running check below then tells this from a registration.
                return !peer->Running() || peer->Log().find(kRegisteredLine) != std::string::npos;
            },
            kRegisterDeadline) ||
        !peer->Running()) {
        // Error is called before the assignment replaces error_, so the message includes how the
        // process ended. The log's tail is copied now because the folder goes with the peer.
        peer->error_ = "baresip did not register " + std::string(extension.user) +
                       " within 10 s: " + peer->Error() + "\n" +
                       detail::TailOfFile(peer->workDir_ + "/log", 2048);
        if (peer->pid_ > 0) detail::StopChild(peer->pid_, kStopGrace);
        // Keeps the destructor from stopping the same process again.
        peer->pid_ = -1;
    }
    return peer;
}

BaresipPeer::~BaresipPeer() {
    // Stopped first, as the process keeps its log and recordings in the folder removed next.
    if (pid_ > 0) detail::StopChild(pid_, kStopGrace);
    detail::RemoveTree(workDir_);
}

bool BaresipPeer::Running() const {
    if (pid_ <= 0) return false;
    std::string how;
    if (!detail::ChildExited(pid_, &how)) return true;
    // Forgetting the pid makes later calls return at once, and the recorded reason stays.
    pid_ = -1;
    error_ = "baresip " + how;
    return false;
}

std::string BaresipPeer::Error() const {
    // Called for its side effect: it fills error_ if the process has ended since the last look.
    Running();
    return error_;
}

std::string BaresipPeer::Log() const { return ReadFile(workDir_ + "/log"); }

}  // namespace zov::test
