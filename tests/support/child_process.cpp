#include "child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "wait_until.h"

namespace zov::test::detail {

namespace {

int OpenOutput(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) *error = "cannot open " + path + ": " + std::strerror(errno);
    return fd;
}

}  // namespace

pid_t SpawnChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                 const std::string& stderrPath, std::string* error) {
    if (argv.empty() || access(argv[0].c_str(), X_OK) != 0) {
        *error =
            (argv.empty() ? std::string("no program") : argv[0]) + " is not an executable program";
        return -1;
    }
    // Everything the child touches is prepared here: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = OpenOutput(stdoutPath, error);
    const int err = OpenOutput(stderrPath, error);
    const auto closeAll = [&] {
        for (int fd : {in, out, err}) {
            if (fd >= 0) close(fd);
        }
    };
    if (in < 0 || out < 0 || err < 0) {
        closeAll();
        if (error->empty()) *error = "cannot open /dev/null";
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("fork failed: ") + std::strerror(errno);
        closeAll();
        return -1;
    }
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    // Also from the parent, so a signal to the group cannot race the child's
    // own setpgid.
    setpgid(pid, pid);
    closeAll();
    return pid;
}

bool ChildExited(pid_t pid, std::string* how) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;
    if (r < 0) {
        *how = "is not a child of this process any more";
    } else if (WIFEXITED(status)) {
        *how = "exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        *how = std::string("was killed by signal ") + strsignal(WTERMSIG(status));
    } else {
        *how = "stopped";
    }
    return true;
}

void StopChild(pid_t pid, std::chrono::milliseconds grace) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    std::string how;
    if (!WaitUntil([&] { return ChildExited(pid, &how); }, grace)) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool UdpPortTaken(const char* ip, int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip, &addr.sin_addr);
    const bool taken =
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EADDRINUSE;
    close(fd);
    return taken;
}

bool UdpPortListed(int port) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);  // column titles
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        const auto colon = local.find(':');
        if (colon != std::string::npos &&
            std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) {
            return true;
        }
    }
    return false;
}

std::string MakeTempDir(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void RemoveTree(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string TailOfFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > maxBytes) text.erase(0, text.size() - maxBytes);
    return text;
}

}  // namespace zov::test::detail
