#include "store_pool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace zov {

QThreadPool* storeThreadPool() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // Generous, because a task blocked on another process's lock holds its
        // thread; idle threads expire on their own.
        pool->setMaxThreadCount(16);
    }
    return pool;
}

}  // namespace zov
