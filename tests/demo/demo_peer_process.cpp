#include "demo_peer_process.h"

#include <signal.h>
#include <sys/wait.h>

#include "child_process.h"

namespace zov::test {

DemoPeerProcess::DemoPeerProcess(const std::vector<std::string>& arguments) {
    folder_ = detail::MakeTempDir("zov-demo-test");
    if (folder_.empty()) {
        startError_ = "cannot create a temporary folder";
        return;
    }
    std::vector<std::string> argv{ZOV_DEMO_PEER_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = detail::SpawnChild(argv, folder_ + "/stdout", folder_ + "/stderr", &startError_);
}

DemoPeerProcess::~DemoPeerProcess() {
    // Stopped in order when possible, so that it removes its scratch folder
    // and unregisters before the next test registers the same extension.
    if (pid_ > 0 && !exited_) detail::StopChild(pid_, std::chrono::seconds(5));
    detail::RemoveTree(folder_);
}

std::string DemoPeerProcess::Output() const {
    return detail::TailOfFile(folder_ + "/stdout", 1 << 20);
}

std::string DemoPeerProcess::Errors() const {
    return detail::TailOfFile(folder_ + "/stderr", 1 << 20);
}

bool DemoPeerProcess::Reported(const std::string& text) const {
    return Output().find(text) != std::string::npos;
}

void DemoPeerProcess::Terminate() const {
    if (pid_ > 0 && !exited_) kill(pid_, SIGTERM);
}

bool DemoPeerProcess::Exited() {
    if (exited_) return true;
    if (pid_ <= 0) return false;
    exited_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return exited_;
}

}  // namespace zov::test
