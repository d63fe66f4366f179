#pragma once

#include "store_pool.h"
#include "store_result.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace zov {

// Runs one store operation so that a throw (a bad_alloc on a huge file, say)
// becomes its failure instead of escaping into the thread pool or the chain
// of operations after it.
template <typename T>
StoreResult<T> runContained(const std::function<StoreResult<T>()>& work) noexcept {
    try {
        return work();
    } catch (const std::exception& e) {
        return StoreError{
            QStringLiteral("unexpected failure: %1").arg(QString::fromLocal8Bit(e.what()))};
    } catch (...) {
        return StoreError{QStringLiteral("unexpected failure")};
    }
}

// Store operations run one after another on the store pool, in the order
// they were queued. Each runs contained: a failing one answers its own caller
// with the failure and the next one still runs. Call from the UI thread only.
class StoreQueue {
public:
    template <typename T>
    QFuture<StoreResult<T>> enqueue(std::function<StoreResult<T>()> work) {
        // Qt 6.4 keeps a single continuation per future, so the future handed
        // out is a separate promise on which nothing of ours is attached.
        auto done = std::make_shared<QPromise<StoreResult<T>>>();
        done->start();
        tail_ = tail_.then(storeThreadPool(), [done, work = std::move(work)] {
            done->addResult(runContained(work));
            done->finish();
        });
        return done->future();
    }

private:
    QFuture<void> tail_ = QtFuture::makeReadyFuture();
};

}  // namespace zov
