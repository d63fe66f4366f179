#pragma once

#include <functional>
#include <utility>

namespace zov {

// A listener's registration with a stream or an observable value. Dropping
// the handle ends it, so a screen that keeps its subscriptions as members
// stops listening when it goes away, without a cancel on every exit path.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    // Nothing more reaches the listener, not even a value published earlier
    // whose delivery is still queued.
    void cancel() {
        if (auto cancel = std::exchange(cancel_, {})) cancel();
    }

    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace zov
