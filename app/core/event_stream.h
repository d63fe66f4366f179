#pragma once

#include <QObject>

#include <functional>
#include <utility>

#include "listener_list.h"
#include "subscription.h"

namespace zov {

// A multi-listener stream of events. A published value goes to the listeners
// subscribed at that moment, in publication order, each delivery queued on
// the event loop of the listener's context: the publisher has always
// returned before anyone hears of the value, so a listener can never run in
// the middle of the code that published. Nothing is buffered or replayed.
//
// Subscribing does not change what the stream publishes, so it works on a
// const stream: the owner hands out const references and keeps publish to
// itself.
template <typename T>
class EventStream {
public:
    using Listener = std::function<void(const T& value)>;

    // `context` must not be null; deliveries stop when it is destroyed.
    Subscription subscribe(QObject* context, Listener listener) const {
        return listeners_.add(context, std::move(listener));
    }

    void publish(const T& value) { listeners_.post(value); }

private:
    ListenerList<T> listeners_;
};

}  // namespace zov
