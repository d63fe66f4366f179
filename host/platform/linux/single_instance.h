// One running host per logon session, standing in for the session-local
// mutex "Local\ZOV.Zivez.Windows" and the activation message a second start
// posts.
//
// The user's runtime folder is shared by all of the user's sessions (a
// desktop and a remote one, say), so the lock and socket names carry the
// user and the display the window goes to: every start from one desktop
// shares those, whatever else its environment lacks.
//
// A QLockFile in the user's runtime folder marks the running instance; it
// names its process, so the lock of a crashed instance is recognised as stale
// and taken over. The running instance listens on a local socket beside it; a
// second start connects and sends the activation message instead of posting
// a window message. The message may carry an address to dial (click-to-call);
// one without it is the plain activation line of every earlier version.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLockFile;
class QLocalServer;

namespace zov::platform {

class SingleInstance {
public:
    enum class Outcome { First, AlreadyRunning, Failed };

    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // First: this process holds the lock and listens (until destroyed).
    // AlreadyRunning: another live process holds it. Failed: the runtime
    // folder is unusable or the lock or socket cannot be made.
    Outcome Acquire();

    // For a second start: hands the activation message to the running
    // instance, with `address` when it is not empty. False when it could not
    // be delivered (for example while the first instance is still starting),
    // or when the address is longer than kMaxAddressBytes or holds a line
    // break. Blocks for at most about a second.
    bool SendActivation(const std::string& address = {});

    // For the first instance: runs onActivate on this (the main) thread each
    // time a second start asks, with the address it carried (empty for none),
    // also for requests that arrived before this call. The address is the
    // sender's text, unchecked beyond its length. Needs the thread's event
    // loop to run.
    void Listen(std::function<void(const std::string& address)> onActivate);

    static constexpr std::size_t kMaxAddressBytes = 1024;

    // The runtime folder: $XDG_RUNTIME_DIR, or a private per-user folder in
    // the temporary folder when it is unset. Empty when unusable.
    static QString RuntimeFolder();
    // The lock's and socket's name without extension: "ZOV.Zivez.Windows",
    // ".user-<uid>", and ".display-<display>" when there is one (the X
    // display without its screen, else the Wayland display's name).
    static QString SessionName();

private:
    void AcceptPending();
    QString SocketPath() const;

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void(const std::string& address)> onActivate_;
};

}  // namespace zov::platform
