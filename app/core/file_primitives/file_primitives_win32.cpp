#include "file_primitives.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "ownership_win32.h"

namespace zov::files {

namespace {

using win32::CurrentUser;
using win32::PrivateSecurity;

// ERROR_STOPPED_ON_SYMLINK, which MinGW's headers lack: a link stands where
// the file should be.
constexpr DWORD kStoppedOnLink = 681;

// Without POSIX rename semantics, a target that another handle holds open
// cannot be renamed over. Readers hold a file only while they read it, so
// the replacement waits for them a little.
constexpr int kRenameAttempts = 50;
constexpr DWORD kRenamePauseMs = 20;

// Every handle shares reading, writing and deleting: POSIX has no share
// modes, and a reader must not stop a writer, nor either stop a replacement.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileError systemFailure(const char* operation, const std::filesystem::path& path, DWORD code) {
    return FileError{FileError::Kind::System, operation, path,
                     std::error_code(static_cast<int>(code), std::system_category())};
}

// Reads GetLastError() before anything else can change it.
FileError lastFailure(const char* operation, const std::filesystem::path& path) {
    const DWORD code = GetLastError();
    return systemFailure(operation, path, code);
}

FileError unsafeFolder(std::filesystem::path level) {
    return FileError{FileError::Kind::UnsafeFolder, "check folder", std::move(level), {}};
}

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

std::optional<DWORD> attributesOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
    return information.dwFileAttributes;
}

// Locks from offset 0 to the largest possible offset.
bool lockWholeFile(HANDLE handle, DWORD flags) {
    OVERLAPPED from{};
    return LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &from) != FALSE;
}

// The levels of a path below its root: "C:\a\b" gives "C:\a" and "C:\a\b".
std::vector<std::filesystem::path> levelsBelowRoot(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> levels;
    std::filesystem::path level = path.root_path();
    for (const std::filesystem::path& name : path.relative_path()) {
        if (name.empty()) continue;
        level /= name;
        levels.push_back(level);
    }
    return levels;
}

// A level as the check sees it: its attributes, owner and DACL.
struct LevelSecurity {
    DWORD attributes = 0;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    std::unique_ptr<void, decltype(&LocalFree)> descriptor{nullptr, &LocalFree};
};

// Opens the level itself, or with `followLink` what a link there leads to,
// and reads its security from the same handle. Nothing when it is missing.
FileResult<std::optional<LevelSecurity>> readLevel(const std::filesystem::path& level,
                                                   bool followLink) {
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const Handle opened(CreateFileW(level.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll,
                                    nullptr, OPEN_EXISTING, flags, nullptr));
    if (!opened.valid()) {
        if (isMissing(GetLastError())) return std::optional<LevelSecurity>();
        return lastFailure("check folder", level);
    }
    LevelSecurity security;
    const std::optional<DWORD> attributes = attributesOf(opened.get());
    if (!attributes) return lastFailure("check folder", level);
    security.attributes = *attributes;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetSecurityInfo(
        opened.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
        &security.owner, nullptr, &security.dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return systemFailure("check folder", level, error);
    security.descriptor.reset(descriptor);
    return std::optional<LevelSecurity>(std::move(security));
}

bool isDirectory(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Narrows an existing file's permissions to the user's, as its creation
// would have; a file that does not let this user change them keeps its own.
void narrowToUser(HANDLE file, const CurrentUser& user) {
    const auto security = PrivateSecurity::make(PrivateSecurity::For::File, user);
    if (!security || security->dacl() == nullptr) return;
    const Handle changing(ReOpenFile(file, WRITE_DAC, kShareAll, 0));
    if (!changing.valid()) return;
    (void)SetSecurityInfo(changing.get(), SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                          nullptr, security->dacl(), nullptr);
}

}  // namespace

std::string systemMessage(const std::error_code& code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code.value()), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    const std::unique_ptr<void, decltype(&LocalFree)> freeing(text, &LocalFree);
    if (length == 0) return "error " + std::to_string(code.value());
    std::wstring_view wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
        wide.remove_suffix(1);
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

// A folder the stores use must be one that no other user can change: anyone
// who could create "ZOV Zivez" first, or plant a junction under that name,
// could read or replace this user's history and contacts. So every level of
// the path, every reparse point on the way (junction or link) and what it
// leads to, must be owned by the user or the system, and no level's DACL may
// let anyone else change it.
FileResult<void> checkFolderIsSafe(const std::filesystem::path& folder) {
    const auto user = CurrentUser::read();
    if (!user) return lastFailure("check folder", folder);
    for (const std::filesystem::path& level : levelsBelowRoot(folder)) {
        auto read = readLevel(level, false);
        if (!read.ok()) return read.error();
        if (!read.value()) return {};
        if (!win32::ownedSafely(read.value()->owner, user->sid())) return unsafeFolder(level);
        if ((read.value()->attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            read = readLevel(level, true);
            if (!read.ok()) return read.error();
            if (!read.value()) return {};
            if (!win32::ownedSafely(read.value()->owner, user->sid())) return unsafeFolder(level);
        }
        if (win32::othersMayChange(read.value()->dacl, user->sid())) return unsafeFolder(level);
    }
    return {};
}

FileResult<void> createPrivateFolder(const std::filesystem::path& folder) {
    if (auto safe = checkFolderIsSafe(folder); !safe.ok()) return safe;
    if (isDirectory(folder)) return {};
    const auto user = CurrentUser::read();
    if (!user) return lastFailure("create folder", folder);
    auto security = PrivateSecurity::make(PrivateSecurity::For::Folder, *user);
    if (!security) return lastFailure("create folder", folder);
    // Each missing level, parents first; levels that exist keep their
    // permissions.
    for (const std::filesystem::path& level : levelsBelowRoot(folder)) {
        if (GetFileAttributesW(level.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (!CreateDirectoryW(level.c_str(), security->attributes()) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return lastFailure("create folder", level);
        }
    }
    if (!isDirectory(folder)) return systemFailure("create folder", folder, ERROR_DIRECTORY);
    return checkFolderIsSafe(folder);
}

FileResult<File> File::openForWriting(const std::filesystem::path& path, WriteMode mode) {
    const auto user = CurrentUser::read();
    if (!user) return lastFailure("open", path);
    auto security = PrivateSecurity::make(PrivateSecurity::For::File, *user);
    if (!security) return lastFailure("open", path);
    // Without FILE_WRITE_DATA every write goes to the end of the file, as
    // O_APPEND does; FILE_READ_DATA is there for the lock, which needs read
    // or write access.
    const DWORD access = mode == WriteMode::Append ? FILE_READ_DATA | FILE_APPEND_DATA |
                                                         FILE_READ_ATTRIBUTES | SYNCHRONIZE
                                                   : GENERIC_WRITE | FILE_READ_ATTRIBUTES;
    // The reparse point itself, never what it leads to: a link planted under
    // the file's name must not send the write, or the truncation, elsewhere.
    Handle opened(CreateFileW(path.c_str(), access, kShareAll, security->attributes(), OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!opened.valid()) return lastFailure("open", path);
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    const std::optional<DWORD> attributes = attributesOf(opened.get());
    if (!attributes) return lastFailure("open", path);
    if ((*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return systemFailure("open", path, kStoppedOnLink);
    }
    if (existed) {
        // The security given above applies only to a new file; one left
        // behind looser, such as a temporary file that is about to become
        // the contact file, is narrowed too.
        narrowToUser(opened.get(), *user);
        if (mode == WriteMode::Truncate && !SetEndOfFile(opened.get())) {
            return lastFailure("open", path);
        }
    }
    return File(reinterpret_cast<Native>(opened.release()), path);
}

FileError File::failure(const char* operation) const { return lastFailure(operation, path_); }

FileResult<void> File::lockWhole() const {
    if (!lockWholeFile(reinterpret_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK)) {
        return failure("lock");
    }
    return {};
}

FileResult<void> File::writeAll(std::string_view bytes) const {
    constexpr std::size_t kLargestWrite = 1u << 30;
    while (!bytes.empty()) {
        const DWORD size = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), size, &written, nullptr)) {
            return failure("write");
        }
        bytes.remove_prefix(written);
    }
    return {};
}

FileResult<void> File::flushToDisk() const {
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(handle_))) return failure("flush");
    return {};
}

FileResult<void> File::close() {
    if (handle_ == kClosed) return {};
    if (!CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kClosed)))) {
        return failure("close");
    }
    return {};
}

FileResult<std::optional<std::string>> readWholeFile(const std::filesystem::path& path) {
    const Handle opened(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN,
                                    nullptr));
    if (!opened.valid()) {
        if (isMissing(GetLastError())) return std::optional<std::string>();
        return lastFailure("open", path);
    }
    const std::optional<DWORD> attributes = attributesOf(opened.get());
    if (!attributes) return lastFailure("open", path);
    if ((*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return systemFailure("open", path, kStoppedOnLink);
    }
    // Windows locks are mandatory: while a writer holds its exclusive lock,
    // reading through another handle fails instead of seeing a half-written
    // record. A shared lock waits for the writer, and lets other readers in.
    if (!lockWholeFile(opened.get(), 0)) return lastFailure("lock", path);
    std::string contents;
    char chunk[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(opened.get(), chunk, sizeof chunk, &got, nullptr)) {
            return lastFailure("read", path);
        }
        if (got == 0) break;
        contents.append(chunk, got);
    }
    return std::optional<std::string>(std::move(contents));
}

FileResult<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // One rename over the target, which NTFS carries out whole: a reader, or
    // a crash, finds the old file or the new one. Not ReplaceFileW, which
    // moves the target aside before it moves the new file in, so that the
    // target is missing in between, and gone for good after a crash there.
    // The rename replaces a reparse point under `to` itself, never following
    // it.
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        const DWORD error = GetLastError();
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!held || attempt == kRenameAttempts) return systemFailure("rename", from, error);
        Sleep(kRenamePauseMs);
    }
}

}  // namespace zov::files
