// Why the gateway announces with its own streams and observable values
// (EventStream here, ObservableValue next to it) rather than Qt signals:
// - only the owner can publish: it hands out const references, and both
//   types keep publishing to a non-const member, where any holder of a
//   QObject can emit its signals;
// - the stream, not each subscriber, decides how a value is delivered
//   (queued for events, at once for a value's change), so no connect call can
//   forget Qt::QueuedConnection and run a screen inside the gateway's code;
// - a subscription ends when its handle is dropped, deliveries already
//   queued included, so a screen's members stop listening with the screen;
// - each stream carries its payload type as is, with no metatype to register
//   for queued delivery.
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
