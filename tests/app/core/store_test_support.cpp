/*
 * Gives the store tests raw file access, a private data folder, and the means to create and
 * observe lock contention. Overrides and locks last as long as the object that made them, so scope
 * decides when they end. Failures are reported through gtest expectations.
 */
#include "store_test_support.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zov::test {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool exists(const QString& path) { return QFile::exists(path); }

unsigned mode(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// An unset variable leaves saved_ empty, so the destructor removes it instead of leaving it set
// but blank. Only the pointer is kept: the name must outlive the object.
ScopedEnv::ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
    if (value) {
        qputenv(name, *value);
    } else {
        qunsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (saved_) {
        qputenv(name_, *saved_);
    } else {
        qunsetenv(name_);
    }
}

// root_ is declared before localAppData_, so the folder exists when its path is read and outlasts
// the override.
StoreTest::StoreTest() : localAppData_("LOCALAPPDATA", QFile::encodeName(root_.path())) {
    EXPECT_TRUE(root_.isValid());
}

HeldLock::HeldLock(const QString& path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_NE(fd_, -1) << path.toStdString();
    struct flock lock {};
    // Zero l_start and l_len cover the file to its end, however it grows.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd_, F_SETLK, &lock), 0) << "could not take the lock";
}

// POSIX drops a process's locks when it closes any descriptor of the file, so readBytes on this
// path would release the lock early.
HeldLock::~HeldLock() {
    if (fd_ != -1) ::close(fd_);
}

bool waitUntilBlockedOnLock(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
    // Lines read "N: -> OFDLCK ADVISORY WRITE -1 MAJ:MIN:INODE 0 EOF" for a waiter.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(info.st_ino)) + ' ';
    const auto blocked = [&inode] {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : locks.readAll().split('\n')) {
            // The colon and space delimit the number: inode 12 gives ":12 ", which does not match
            // ":112 ".
            if (line.contains("->") && line.contains(inode)) return true;
        }
        return false;
    };
    return zov::test::WaitUntil(blocked, kDeadline);
}

QStringList childArguments(const QString& mode, const QStringList& rest) {
    return QStringList{QStringLiteral("--store-child"), mode} + rest;
}

}  // namespace zov::test
