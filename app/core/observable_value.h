#pragma once

#include <QObject>

#include <functional>
#include <utility>

#include "listener_list.h"
#include "subscription.h"

namespace zov {

// A value whose changes are announced at once. Setting an equal value
// announces nothing; any other value replaces the old one and every listener,
// in the order it was added, runs before `set` returns and reads the new value
// from here.
//
// Listening does not change the value, so it works on a const observable: the
// owner hands out const references and keeps `set` to itself.
template <typename T>
class ObservableValue {
public:
    using Listener = std::function<void()>;

    explicit ObservableValue(T initial = {}) : value_(std::move(initial)) {}

    const T& value() const { return value_; }

    // `context` must not be null; the listener stops when it is destroyed.
    Subscription addListener(QObject* context, Listener listener) const {
        return listeners_.add(context, std::move(listener));
    }

    void set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        listeners_.notifyNow();
    }

private:
    T value_;
    ListenerList<> listeners_;
};

}  // namespace zov
