// A GCancellable that cancels itself when a time budget runs out.
//
// libsecret's synchronous calls wait on D-Bus with no limit of their own: a
// Secret Service that is being auto-started, or one that never answers, would
// freeze the host's UI thread for the bus's 25-second call timeout or longer.
// Passing this cancellable to every call of one vault operation bounds the
// whole operation instead.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zov::platform {

class OperationDeadline {
public:
    explicit OperationDeadline(std::chrono::milliseconds budget);
    ~OperationDeadline();
    OperationDeadline(const OperationDeadline&) = delete;
    OperationDeadline& operator=(const OperationDeadline&) = delete;

    GCancellable* Cancellable() const { return cancellable_; }

private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace zov::platform
