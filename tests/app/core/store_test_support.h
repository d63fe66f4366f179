#pragma once

#include "store_result.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "wait_until.h"

#include <chrono>
#include <optional>
#include <ostream>

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

namespace zov::test {

inline constexpr std::chrono::seconds kDeadline{60};

// The future's result once it has finished; a timed-out error when the
// deadline passed first.
template <typename T>
T await(const QFuture<T>& future) {
    const bool finished = zov::test::WaitUntil([&] { return future.isFinished(); }, kDeadline);
    EXPECT_TRUE(finished) << "no result before the deadline";
    return finished ? future.result() : T(StoreError{QStringLiteral("timed out")});
}

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
bool exists(const QString& path);
// Permission bits of the file or folder.
unsigned mode(const QString& path);

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

// A fresh LOCALAPPDATA in a temporary folder for each test, set before the
// members of a derived fixture compute their paths.
class StoreTest : public ::testing::Test {
protected:
    StoreTest();

    QTemporaryDir root_;
    ScopedEnv localAppData_;
};

// Holds a classic POSIX lock over a whole file, the kind any other program
// would take, until destroyed.
class HeldLock {
public:
    explicit HeldLock(const QString& path);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_ = -1;
};

// Waits until some thread waits for a lock on the file, which Linux lists in
// /proc/locks; false when the deadline passed first.
bool waitUntilBlockedOnLock(const QString& path);

// Runs this test program as a child in the given mode; see store_child.h.
QStringList childArguments(const QString& mode, const QStringList& rest);

}  // namespace zov::test
