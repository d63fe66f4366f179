#include "store_files.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace zov {

namespace {

constexpr mode_t kUserOnlyFile = 0600;
constexpr mode_t kUserOnlyFolder = 0700;

StoreError errnoFailure(const char* operation, const QString& path) {
    const int code = errno;
    return StoreError{
        QStringLiteral("%1 %2: %3").arg(QLatin1String(operation), path, qt_error_string(code))};
}

bool ownedSafely(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Whether a folder's group is this user's own: the user's primary group with
// no other member listed (the private group of systems whose umask lets the
// group write). Any other group may hold other users. Reentrant look-ups:
// the stores run on worker threads.
bool groupIsTheUsersOwn(gid_t group) {
    std::vector<char> buffer(16384);
    struct passwd account {};
    struct passwd* user = nullptr;
    if (::getpwuid_r(::geteuid(), &account, buffer.data(), buffer.size(), &user) != 0 ||
        user == nullptr || user->pw_gid != group) {
        return false;
    }
    const std::string name = user->pw_name;
    std::vector<char> groupBuffer(65536);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &found) != 0 ||
        found == nullptr) {
        return false;
    }
    for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (name != *member) return false;
    }
    return true;
}

// Others may add, remove or replace names in a folder they can write,
// unless it is sticky (as /tmp is): then only the owner of a name may.
bool othersMayChange(const struct stat& info) {
    if ((info.st_mode & S_ISVTX) != 0) return false;
    if ((info.st_mode & S_IWOTH) != 0) return true;
    return (info.st_mode & S_IWGRP) != 0 && !groupIsTheUsersOwn(info.st_gid);
}

StoreError unsafeFolder(const QByteArray& level) {
    return StoreError{QStringLiteral("unsafe folder %1: another user owns it or may change it")
                          .arg(QFile::decodeName(level))};
}

// A folder the stores use must be one that no other user can change. In a
// shared temporary folder anyone may create "ZOV Zivez" first, or plant a
// link under that name, and then read or replace this user's history and
// contacts. So every level of the path, and every link on the way, must
// belong to this user or to root, and no level may be writable by other
// users (everyone, or a group other than the user's own) unless it is sticky
// (as /tmp is), where others may add names but cannot replace ours. Levels
// that do not exist yet are nobody's.
StoreResult<void> checkFolderIsSafe(const QByteArray& native) {
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native.at(end) != '/') continue;
        const QByteArray level = native.left(end);
        struct stat info {};
        if (::lstat(level.constData(), &info) == -1) {
            if (errno == ENOENT) return {};
            return errnoFailure("check folder", QFile::decodeName(level));
        }
        if (!ownedSafely(info.st_uid)) return unsafeFolder(level);
        if (S_ISLNK(info.st_mode) && ::stat(level.constData(), &info) == -1) {
            if (errno == ENOENT) return {};
            return errnoFailure("check folder", QFile::decodeName(level));
        }
        if (!ownedSafely(info.st_uid)) return unsafeFolder(level);
        if (othersMayChange(info)) return unsafeFolder(level);
    }
    return {};
}

QByteArray parentFolder(const QByteArray& native) {
    const qsizetype slash = native.lastIndexOf('/');
    if (slash == -1) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : native.left(slash);
}

}  // namespace

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        (void)close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

FileHandle::~FileHandle() { (void)close(); }

StoreError FileHandle::failure(const char* operation) const {
    return errnoFailure(operation, path_);
}

StoreResult<void> FileHandle::lockWholeFile() const {
#ifdef F_OFD_SETLKW
    // Open-file-description locks rather than classic POSIX record locks: a
    // classic lock belongs to the whole process, so two handles of one
    // process (two stores of one extension, two worker threads) would not
    // exclude each other, and closing either would drop both locks.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // up to the largest possible offset
    while (::fcntl(fd_, F_OFD_SETLKW, &lock) == -1) {
        if (errno != EINTR) return failure("lock");
    }
#else
    while (::flock(fd_, LOCK_EX) == -1) {
        if (errno != EINTR) return failure("lock");
    }
#endif
    return {};
}

StoreResult<void> FileHandle::writeAll(QByteArrayView bytes) const {
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, next, static_cast<size_t>(left));
        if (written == -1) {
            if (errno == EINTR) continue;
            return failure("write");
        }
        next += written;
        left -= written;
    }
    return {};
}

StoreResult<void> FileHandle::flushToDisk() const {
    if (::fsync(fd_) == -1) return failure("flush");
    return {};
}

StoreResult<void> FileHandle::close() {
    if (fd_ == -1) return {};
    // Linux releases the descriptor even when close reports a failure, so it
    // must not be retried.
    const int result = ::close(std::exchange(fd_, -1));
    if (result == -1 && errno != EINTR) return failure("close");
    return {};
}

StoreResult<void> createFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (auto safe = checkFolderIsSafe(native); !safe.ok()) return safe;
    struct stat info {};
    if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    // Each missing level, parents first; levels that exist keep their mode.
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native.at(end) != '/') continue;
        const QByteArray level = native.left(end);
        if (::mkdir(level.constData(), kUserOnlyFolder) == -1 && errno != EEXIST) {
            return errnoFailure("create folder", QFile::decodeName(level));
        }
    }
    if (::stat(native.constData(), &info) == -1) return errnoFailure("create folder", path);
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return errnoFailure("create folder", path);
    }
    // Again, for a level someone else made between the check and mkdir.
    return checkFolderIsSafe(native);
}

StoreResult<FileHandle> openForWriting(const QString& path, OpenMode mode) {
    // O_NOFOLLOW: a link planted under the file's name must not send the
    // write, or the truncation, to a file elsewhere.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                      (mode == OpenMode::Append ? O_APPEND : O_TRUNC);
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags, kUserOnlyFile);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) return errnoFailure("open", path);
    // The mode given to open applies only to a new file; one left behind
    // looser, such as a temporary file that is about to become the contact
    // file, is narrowed too. A file owned by someone else keeps its mode.
    (void)::fchmod(fd, kUserOnlyFile);
    return FileHandle(fd, path);
}

StoreResult<std::optional<QByteArray>> readWholeFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Contacts read from a folder someone else controls could send calls to
    // numbers of that person's choosing.
    if (auto safe = checkFolderIsSafe(parentFolder(native)); !safe.ok()) return safe.error();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) {
        if (errno == ENOENT) return std::optional<QByteArray>();
        return errnoFailure("open", path);
    }
    FileHandle file(fd, path);
    QByteArray contents;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got == -1) {
            if (errno == EINTR) continue;
            return errnoFailure("read", path);
        }
        contents.append(chunk, got);
    }
    return std::optional<QByteArray>(std::move(contents));
}

StoreResult<void> replaceFile(const QString& from, const QString& to) {
    // rename replaces a link found under `to` itself and never follows it.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == -1) {
        return errnoFailure("rename", from);
    }
    return {};
}

}  // namespace zov
