#include "file_primitives.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zov::files {

namespace {

constexpr mode_t kUserOnlyFile = 0600;
constexpr mode_t kUserOnlyFolder = 0700;

FileError errnoFailure(const char* operation, const std::filesystem::path& path) {
    const int code = errno;
    return FileError{FileError::Kind::System, operation, path,
                     std::error_code(code, std::generic_category())};
}

FileError unsafeFolder(const std::string& level) {
    return FileError{FileError::Kind::UnsafeFolder, "check folder", level, {}};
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

// Closes a descriptor that no File owns.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int fd_;
};

}  // namespace

std::string systemMessage(const std::error_code& code) { return code.message(); }

// A folder the stores use must be one that no other user can change. In a
// shared temporary folder anyone may create "ZOV Zivez" first, or plant a
// link under that name, and then read or replace this user's history and
// contacts. So every level of the path, and every link on the way, must
// belong to this user or to root, and no level may be writable by other
// users (everyone, or a group other than the user's own) unless it is sticky
// (as /tmp is), where others may add names but cannot replace ours.
FileResult<void> checkFolderIsSafe(const std::filesystem::path& folder) {
    const std::string& native = folder.native();
    for (std::size_t end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native[end] != '/') continue;
        const std::string level = native.substr(0, end);
        struct stat info {};
        if (::lstat(level.c_str(), &info) == -1) {
            if (errno == ENOENT) return {};
            return errnoFailure("check folder", level);
        }
        if (!ownedSafely(info.st_uid)) return unsafeFolder(level);
        if (S_ISLNK(info.st_mode) && ::stat(level.c_str(), &info) == -1) {
            if (errno == ENOENT) return {};
            return errnoFailure("check folder", level);
        }
        if (!ownedSafely(info.st_uid)) return unsafeFolder(level);
        if (othersMayChange(info)) return unsafeFolder(level);
    }
    return {};
}

FileResult<void> createPrivateFolder(const std::filesystem::path& folder) {
    if (auto safe = checkFolderIsSafe(folder); !safe.ok()) return safe;
    const std::string& native = folder.native();
    struct stat info {};
    if (::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    // Each missing level, parents first; levels that exist keep their mode.
    for (std::size_t end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native[end] != '/') continue;
        const std::string level = native.substr(0, end);
        if (::mkdir(level.c_str(), kUserOnlyFolder) == -1 && errno != EEXIST) {
            return errnoFailure("create folder", level);
        }
    }
    if (::stat(native.c_str(), &info) == -1) return errnoFailure("create folder", folder);
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return errnoFailure("create folder", folder);
    }
    return checkFolderIsSafe(folder);
}

FileResult<File> File::openForWriting(const std::filesystem::path& path, WriteMode mode) {
    // O_NOFOLLOW: a link planted under the file's name must not send the
    // write, or the truncation, to a file elsewhere.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                      (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, kUserOnlyFile);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) return errnoFailure("open", path);
    // The mode given to open applies only to a new file; one left behind
    // looser, such as a temporary file that is about to become the contact
    // file, is narrowed too. A file owned by someone else keeps its mode.
    (void)::fchmod(fd, kUserOnlyFile);
    return File(fd, path);
}

FileError File::failure(const char* operation) const { return errnoFailure(operation, path_); }

FileResult<void> File::lockWhole() const {
    const int fd = static_cast<int>(handle_);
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
    while (::fcntl(fd, F_OFD_SETLKW, &lock) == -1) {
        if (errno != EINTR) return failure("lock");
    }
#else
    while (::flock(fd, LOCK_EX) == -1) {
        if (errno != EINTR) return failure("lock");
    }
#endif
    return {};
}

FileResult<void> File::writeAll(std::string_view bytes) const {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(static_cast<int>(handle_), next, left);
        if (written == -1) {
            if (errno == EINTR) continue;
            return failure("write");
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

FileResult<void> File::flushToDisk() const {
    if (::fsync(static_cast<int>(handle_)) == -1) return failure("flush");
    return {};
}

FileResult<void> File::close() {
    if (handle_ == kClosed) return {};
    // Linux releases the descriptor even when close reports a failure, so it
    // must not be retried.
    const int result = ::close(static_cast<int>(std::exchange(handle_, kClosed)));
    if (result == -1 && errno != EINTR) return failure("close");
    return {};
}

FileResult<std::optional<std::string>> readWholeFile(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) {
        if (errno == ENOENT) return std::optional<std::string>();
        return errnoFailure("open", path);
    }
    const Descriptor closing(fd);
    std::string contents;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got == -1) {
            if (errno == EINTR) continue;
            return errnoFailure("read", path);
        }
        contents.append(chunk, static_cast<std::size_t>(got));
    }
    return std::optional<std::string>(std::move(contents));
}

FileResult<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename replaces a link found under `to` itself and never follows it.
    if (::rename(from.c_str(), to.c_str()) == -1) return errnoFailure("rename", from);
    return {};
}

}  // namespace zov::files
