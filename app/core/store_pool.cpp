#include "store_pool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "build_settings.h"

namespace zov {

namespace {

std::atomic<int> unfinishedWrites{0};

class StoreThreadPool : public QThreadPool {
public:
    using QThreadPool::QThreadPool;

    ~StoreThreadPool() override {
        if (waitForDone(int(kStoreExitWait.count()))) return;
        if (const int lost = unfinishedWrites.load(); lost > 0) {
            std::fprintf(stderr,
                         "%s: %d alteração(ões) do histórico ou dos contatos não "
                         "terminaram antes da saída e não foram salvas.\n",
                         kProductName, lost);
        }
        std::fflush(stderr);
        std::_Exit(0);
    }
};

}  // namespace

QThreadPool* storeThreadPool() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new StoreThreadPool(QCoreApplication::instance());
        // Generous, because a task blocked on another process's lock holds its
        // thread; idle threads expire on their own.
        pool->setMaxThreadCount(16);
    }
    return pool;
}

void storeWriteQueued() { ++unfinishedWrites; }

void storeWriteEnded() { --unfinishedWrites; }

int unfinishedStoreWrites() { return unfinishedWrites.load(); }

}  // namespace zov
