#include "store_child.h"

#include "call_history.h"
#include "contact_book.h"
#include "store_test_support.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

#include <cstdio>

namespace zov::test {

namespace {

// Whether the operation finished before the deadline. The second writer
// works as fast as the store lets it, so that a kill lands in the middle of
// a write: it waits on the future's own signal rather than polling.
bool waitFor(const QFuture<void>& future) {
    if (future.isFinished()) return true;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kDeadline, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
    return future.isFinished();
}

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

int appendHistoryForever(const QString& extension, const QString& tag) {
    CallHistory history(extension);
    for (int i = 0;; ++i) {
        if (!succeeds(history.add(numbered(tag, i)))) return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

int saveContactsForever(const QString& extension, const QString& tag) {
    ContactBook book(extension);
    for (int i = 0;; ++i) {
        const QString name = QStringLiteral("%1-%2").arg(tag).arg(i);
        if (!succeeds(book.save(std::nullopt, name, QString::number(i)))) return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

// Prints every record's peer, or every contact's name, one per line; fails
// when the load fails.
int listHistory(const QString& extension) {
    const QFuture<CallHistoryResult> loaded = CallHistory(extension).load();
    if (!waitFor(QFuture<void>(loaded)) || !loaded.result().ok()) return 1;
    for (const CallRecord& record : loaded.result().value()) {
        std::printf("%s\n", record.peer.toUtf8().constData());
    }
    return 0;
}

int listContacts(const QString& extension) {
    const QFuture<ContactsResult> loaded = ContactBook(extension).load();
    if (!waitFor(QFuture<void>(loaded)) || !loaded.result().ok()) return 1;
    for (const Contact& contact : loaded.result().value()) {
        std::printf("%s\n", contact.name.toUtf8().constData());
    }
    return 0;
}

int saveContacts(const QString& extension, const QString& tag, int count) {
    ContactBook book(extension);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1-%2").arg(tag).arg(i);
        if (!succeeds(book.save(std::nullopt, name, QString::number(i)))) return 1;
    }
    return 0;
}

// Starts one append and one contact change, then leaves main at once, as the
// program does when its window closes.
int exitWithWritesPending(const QString& extension) {
    CallHistory history(extension);
    ContactBook book(extension);
    (void)history.add(numbered(QStringLiteral("pending"), 0));
    (void)book.save(std::nullopt, QStringLiteral("pending"), QStringLiteral("1"));
    return 0;
}

}  // namespace

int runStoreChild(const QStringList& arguments) {
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("history-append") && arguments.size() == 4) {
        return appendHistory(arguments[1], arguments[2], arguments[3].toInt());
    }
    if (mode == QLatin1String("history-append-forever") && arguments.size() >= 2) {
        return appendHistoryForever(arguments[1], arguments.value(2, QStringLiteral("killed")));
    }
    if (mode == QLatin1String("contacts-save-forever") && arguments.size() == 3) {
        return saveContactsForever(arguments[1], arguments[2]);
    }
    if (mode == QLatin1String("history-list") && arguments.size() == 2) {
        return listHistory(arguments[1]);
    }
    if (mode == QLatin1String("contacts-list") && arguments.size() == 2) {
        return listContacts(arguments[1]);
    }
    if (mode == QLatin1String("contacts-save") && arguments.size() == 4) {
        return saveContacts(arguments[1], arguments[2], arguments[3].toInt());
    }
    if (mode == QLatin1String("exit-with-writes-pending") && arguments.size() == 2) {
        return exitWithWritesPending(arguments[1]);
    }
    std::fprintf(stderr, "unknown child mode\n");
    return 2;
}

}  // namespace zov::test
