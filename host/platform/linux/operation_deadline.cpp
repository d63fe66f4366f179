/*
 * A watcher thread sleeps until the budget ends, when it cancels, or until the destructor sets
 * done_ under the mutex. The destructor joins it before releasing the cancellable the thread may
 * still use.
 */
#include "operation_deadline.h"

namespace zov::platform {

OperationDeadline::OperationDeadline(std::chrono::milliseconds budget)
    : cancellable_(g_cancellable_new()) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    watcher_ = std::thread([this, deadline] {
        std::unique_lock lock(mutex_);
        if (!finished_.wait_until(lock, deadline, [this] { return done_; })) {
            g_cancellable_cancel(cancellable_);
        }
    });
}

OperationDeadline::~OperationDeadline() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    watcher_.join();
    g_object_unref(cancellable_);
}

}  // namespace zov::platform
