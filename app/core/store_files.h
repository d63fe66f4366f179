#pragma once

#include "file_primitives.h"
#include "store_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zov {

// The stores' view of the file primitives (file_primitives/): Qt paths in,
// StoreResult out.

// An open file; closing it releases the lock taken on it.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(files::File file) : file_(std::move(file)) {}

    // Waits, as long as another holder keeps it, for an exclusive lock over
    // the whole file, from offset 0 to the largest possible offset.
    StoreResult<void> lockWholeFile() const;
    // Writes every byte; only a failure stops it short.
    StoreResult<void> writeAll(QByteArrayView bytes) const;
    StoreResult<void> flushToDisk() const;
    // Closes now, reporting a failure that the destructor would swallow.
    StoreResult<void> close();

private:
    files::File file_;
};

// Creates the folder and any missing parents, readable by the user only.
// Fails when any level of the path belongs to another user (the system
// aside) or may be changed by others; the reads check the same.
StoreResult<void> createFolder(const QString& path);

enum class OpenMode { Append, Truncate };
// Opens for writing, creating a missing file; the file ends up readable and
// writable by the user only. Neither this nor the read follows a symbolic
// link in place of the file.
StoreResult<FileHandle> openForWriting(const QString& path, OpenMode mode);

// The whole file, or nothing when it does not exist.
StoreResult<std::optional<QByteArray>> readWholeFile(const QString& path);

// Replaces `to` by `from` in one step.
StoreResult<void> replaceFile(const QString& from, const QString& to);

// Writes `bytes` to a file beside `path`, flushes it to disk and then puts it
// in place of `path` in one step: a crash leaves the old content or the new,
// never an empty or torn file.
StoreResult<void> replaceFileContents(const QString& path, QByteArrayView bytes);

}  // namespace zov
