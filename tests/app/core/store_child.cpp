#include "store_child.h"

#include "call_history.h"
#include "contact_book.h"
#include "store_test_support.h"

#include <QDateTime>

#include <cstdio>

namespace zov::test {

namespace {

CallRecord numbered(const QString& tag, int index) {
    return CallRecord{QStringLiteral("%1-%2").arg(tag).arg(index), true, true,
                      QDateTime::fromSecsSinceEpoch(1'700'000'000 + index),
                      std::chrono::seconds(index)};
}

template <typename T>
bool succeeds(const QFuture<StoreResult<T>>& future) {
    return waitFor(QFuture<void>(future)) && future.result().ok();
}

int appendHistory(const QString& extension, const QString& tag, int count) {
    CallHistory history(extension);
    // Issued without waiting, so the appends also race each other in this
    // process's worker pool.
    QFuture<CallHistoryResult> last;
    for (int i = 0; i < count; ++i) last = history.add(numbered(tag, i));
    return succeeds(last) && waitFor(history.pendingWrite()) ? 0 : 1;
}

int appendHistoryForever(const QString& extension) {
    CallHistory history(extension);
    for (int i = 0;; ++i) {
        if (!succeeds(history.add(numbered(QStringLiteral("killed"), i)))) return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

int saveContacts(const QString& extension, const QString& tag, int count) {
    ContactBook book(extension);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1-%2").arg(tag).arg(i);
        if (!succeeds(book.save(std::nullopt, name, QString::number(i)))) return 1;
    }
    return 0;
}

}  // namespace

int runStoreChild(const QStringList& arguments) {
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("history-append") && arguments.size() == 4) {
        return appendHistory(arguments[1], arguments[2], arguments[3].toInt());
    }
    if (mode == QLatin1String("history-append-forever") && arguments.size() == 2) {
        return appendHistoryForever(arguments[1]);
    }
    if (mode == QLatin1String("contacts-save") && arguments.size() == 4) {
        return saveContacts(arguments[1], arguments[2], arguments[3].toInt());
    }
    std::fprintf(stderr, "unknown child mode\n");
    return 2;
}

}  // namespace zov::test
