#pragma once

// A baresip process as a test peer: registered on the provider as one of the
// test extensions, listening on 127.0.0.1 only, answering every call by
// itself, with a recording for a microphone and a file for a speaker (no
// sound card). baresip follows a REFER without Replaces, which makes it a
// transferee for the blind transfer from another SIP stack than ours.

#include <sys/types.h>

#include <memory>
#include <string>

#include "kamailio_server.h"

namespace zov::test {

class BaresipPeer {
public:
    // Starts baresip with a configuration made in a fresh folder and returns
    // once the provider has accepted its registration. Never returns null:
    // when it cannot start or register, Running() is false and Error() says
    // why.
    static std::unique_ptr<BaresipPeer> Start(const TestExtension& extension, int sipPort = 5072);
    ~BaresipPeer();  // stops it

    BaresipPeer(const BaresipPeer&) = delete;
    BaresipPeer& operator=(const BaresipPeer&) = delete;

    bool Running() const;
    std::string Error() const;
    // What baresip has logged so far, for a failure's message.
    std::string Log() const;

private:
    BaresipPeer() = default;

    mutable pid_t pid_ = -1;
    std::string workDir_;
    mutable std::string error_;
};

}  // namespace zov::test
