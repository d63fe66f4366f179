// The few file operations the stores build on, one implementation per system
// (file_primitives_posix.cpp, file_primitives_win32.cpp), free of Qt so that
// each can be built and tested on its own system's compiler alone.
//
// What holds on both:
// - a store's folders are the user's alone: created readable by the user only,
//   and used only while no level of their path may be changed by anyone but
//   the user and the system's administrators;
// - a file is never reached through a link planted under its own name;
// - one file replaces another in one step: a reader, or a crash, sees the old
//   file or the new one, never a mix or neither;
// - an exclusive lock covers a whole file, waits as long as another holder
//   keeps it, and goes when its handle closes, also when the holding process
//   is killed.
#pragma once

#include "file_result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zov::files {

enum class WriteMode { Append, Truncate };

// An open file: a descriptor on POSIX, a HANDLE on Windows. Closing it, or
// destroying it, releases the lock taken on it.
class File {
public:
    // Opens for writing, creating a missing file readable and writable by the
    // user only. Append puts every write at the end of the file, as it is at
    // the time of the write. Fails on a link in place of the file.
    static FileResult<File> openForWriting(const std::filesystem::path& path, WriteMode mode);

    File() = default;
    File(File&& other) noexcept
        : handle_(std::exchange(other.handle_, kClosed)), path_(std::move(other.path_)) {}
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            (void)close();
            handle_ = std::exchange(other.handle_, kClosed);
            path_ = std::move(other.path_);
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { (void)close(); }

    // Waits, as long as another holder keeps it, for an exclusive lock over
    // the whole file, from offset 0 to the largest possible offset. Two
    // handles exclude each other also within one process.
    FileResult<void> lockWhole() const;
    // Writes every byte; only a failure stops it short.
    FileResult<void> writeAll(std::string_view bytes) const;
    // Returns once the system has handed the file's data to the disk.
    FileResult<void> flushToDisk() const;
    // Closes now, reporting a failure that the destructor would swallow.
    FileResult<void> close();

private:
    // A descriptor or a HANDLE; -1 is "none" for both (INVALID_HANDLE_VALUE).
    using Native = std::intptr_t;
    static constexpr Native kClosed = -1;

    File(Native handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
    FileError failure(const char* operation) const;

    Native handle_ = kClosed;
    std::filesystem::path path_;
};

// Fails, as an UnsafeFolder error naming the level, when a level of `folder`
// (or the target of a link on the way) belongs to anyone but the user and the
// system's administrators, or may be changed by anyone else: others could
// create the stores' folders first, or replace the files in them. Levels that
// do not exist yet are nobody's. The root of the path is not looked at.
FileResult<void> checkFolderIsSafe(const std::filesystem::path& folder);

// Checks the folder, creates it and any missing parents readable by the user
// only, then checks it again (against a level made by someone else between
// the check and the creation). Existing levels keep their permissions.
FileResult<void> createPrivateFolder(const std::filesystem::path& folder);

// The whole file, or nothing when it or its folder does not exist. On Windows,
// where a lock bars others from reading what it covers, the read waits for a
// writer's exclusive lock to go; on POSIX locks bar no reader.
FileResult<std::optional<std::string>> readWholeFile(const std::filesystem::path& path);

// Replaces `to` by `from` in one step. A link in place of `to` is replaced
// itself, never followed. On Windows, a target that another handle holds open
// (a reader's) is waited for, up to about a second.
FileResult<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zov::files
