#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <utility>

namespace zov {

// Runs `done` on `context`'s thread once `future` finishes, with its result,
// or with nothing when the future ended without one (it was cancelled).
//
// The watcher is a child of `context`, so a screen that is gone before the
// answer arrives is never called back: every "is the screen still shown?"
// check after a wait is this one. A watcher also leaves the future's single
// continuation slot (Qt 6.4) free for whoever else holds the future.
template <typename T, typename Done>
void whenFinished(QObject* context, const QFuture<T>& future, Done done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         const QFuture<T> finished = watcher->future();
                         std::optional<T> result;
                         if (finished.resultCount() > 0) result.emplace(finished.result());
                         done(result);
                     });
    watcher->setFuture(future);
}

}  // namespace zov
