#pragma once

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "subscription.h"

namespace zov {

// The listeners of one stream or observable value, each tied to a context
// object: a listener whose context is destroyed is skipped, as a Qt
// connection would be.
//
// The list lives behind a shared pointer so that a Subscription, and a
// delivery already queued on the event loop, can outlive it safely and look
// their listener up by id rather than hold a pointer into the list.
template <typename... Args>
class ListenerList {
public:
    using Listener = std::function<void(const Args&...)>;

    Subscription add(QObject* context, Listener listener) const {
        const std::uint64_t id = state_->nextId++;
        state_->entries.push_back(
            Entry{id, QPointer<QObject>(context), std::make_shared<Listener>(std::move(listener))});
        return Subscription([weak = std::weak_ptr<State>(state_), id] {
            if (auto state = weak.lock()) state->remove(id);
        });
    }

    // Every present listener, in the order they were added, right now.
    void notifyNow(const Args&... args) const {
        for (const std::uint64_t id : state_->liveIds()) state_->call(id, args...);
    }

    // One delivery per present listener, each posted to its context's event
    // loop. Listeners added later get nothing; one cancelled before its
    // delivery runs misses it.
    void post(const Args&... args) const {
        for (const std::uint64_t id : state_->liveIds()) {
            QObject* context = state_->contextOf(id);
            QMetaObject::invokeMethod(
                context,
                [weak = std::weak_ptr<State>(state_), id, ... copies = args] {
                    if (auto state = weak.lock()) state->call(id, copies...);
                },
                Qt::QueuedConnection);
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        QPointer<QObject> context;
        std::shared_ptr<Listener> listener;
    };

    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;

        std::vector<std::uint64_t> liveIds() {
            std::erase_if(entries, [](const Entry& entry) { return entry.context.isNull(); });
            std::vector<std::uint64_t> ids;
            ids.reserve(entries.size());
            for (const Entry& entry : entries) ids.push_back(entry.id);
            return ids;
        }

        QObject* contextOf(std::uint64_t id) const {
            auto it = find(id);
            return it == entries.end() ? nullptr : it->context.data();
        }

        void call(std::uint64_t id, const Args&... args) {
            auto it = find(id);
            if (it == entries.end() || it->context.isNull()) return;
            // Held by a copy so a listener that cancels itself is not
            // destroyed while it runs.
            const std::shared_ptr<Listener> listener = it->listener;
            (*listener)(args...);
        }

        void remove(std::uint64_t id) {
            std::erase_if(entries, [id](const Entry& entry) { return entry.id == id; });
        }

        typename std::vector<Entry>::const_iterator find(std::uint64_t id) const {
            return std::find_if(entries.begin(), entries.end(),
                                [id](const Entry& entry) { return entry.id == id; });
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zov
