// The demo peer program run as a child process, its stdout and stderr kept in
// files of a temporary folder so that tests can read what it reported.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zov::test {

class DemoPeerProcess {
public:
    // Starts the demo peer with `arguments`; it inherits this process's
    // environment. Check Started() before anything else.
    explicit DemoPeerProcess(const std::vector<std::string>& arguments);
    ~DemoPeerProcess();
    DemoPeerProcess(const DemoPeerProcess&) = delete;
    DemoPeerProcess& operator=(const DemoPeerProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    const std::string& StartError() const { return startError_; }

    std::string Output() const;
    std::string Errors() const;
    bool Reported(const std::string& text) const;

    // Sends SIGTERM; the process is then reaped by Exited().
    void Terminate() const;
    // True once the process has exited; reaps it and keeps its wait status.
    bool Exited();
    // The wait status once Exited() said so.
    int WaitStatus() const { return status_; }

private:
    std::string folder_;
    std::string startError_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

}  // namespace zov::test
