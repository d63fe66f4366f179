#pragma once

// A SIPp process playing one scenario from tests/fixtures/sipp as a peer the
// provider routes to (the 9 prefix goes to 127.0.0.1:5070).

#include <sys/types.h>

#include <memory>
#include <string>

namespace zov::test {

class SippPeer {
public:
    // Runs sipp as a child bound to 127.0.0.1:port, playing scenarioFile (a
    // name under tests/fixtures/sipp, or an absolute path), and returns once
    // it listens. Never
    // returns null: when sipp cannot start, Running() is false and Error()
    // says why.
    static std::unique_ptr<SippPeer> Start(const std::string& scenarioFile, int port = 5070);
    ~SippPeer();  // stops it

    SippPeer(const SippPeer&) = delete;
    SippPeer& operator=(const SippPeer&) = delete;

    bool Running() const;
    std::string Error() const;

private:
    SippPeer() = default;

    mutable pid_t pid_ = -1;
    std::string workDir_;
    mutable std::string error_;
};

}  // namespace zov::test
