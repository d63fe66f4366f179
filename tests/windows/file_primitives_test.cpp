// The stores' file primitives on Win32 with real files and real second
// processes: writing, the whole-file lock between writers and readers, and
// replacement that a kill cannot leave half done.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "file_primitives.h"
#include "file_test_support.h"

namespace {

using wintest::ChildProcess;
using wintest::ScratchFolder;
using zov::files::File;
using zov::files::FileError;
using zov::files::readWholeFile;
using zov::files::WriteMode;

void writeFile(const std::filesystem::path& path, WriteMode mode, const std::string& bytes) {
    auto opened = File::openForWriting(path, mode);
    ASSERT_TRUE(opened.ok()) << zov::files::systemMessage(opened.error().code);
    EXPECT_TRUE(opened.value().writeAll(bytes).ok());
    EXPECT_TRUE(opened.value().flushToDisk().ok());
    EXPECT_TRUE(opened.value().close().ok());
}

std::optional<std::string> contentsOf(const std::filesystem::path& path) {
    auto read = readWholeFile(path);
    EXPECT_TRUE(read.ok()) << path.string();
    return read.ok() ? read.value() : std::nullopt;
}

// Whether another handle could take a lock on the file right now.
bool lockIsFree(const std::filesystem::path& path) {
    const HANDLE other = CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED from{};
    const bool locked = LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                   MAXDWORD, MAXDWORD, &from);
    CloseHandle(other);
    return locked;
}

TEST(FileTest, WritesFlushesAppendsTruncatesAndReads) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder / L"file";
    writeFile(file, WriteMode::Truncate, "first");
    EXPECT_EQ(contentsOf(file), "first");
    writeFile(file, WriteMode::Append, "+second");
    EXPECT_EQ(contentsOf(file), "first+second");
    writeFile(file, WriteMode::Truncate, "x");
    EXPECT_EQ(contentsOf(file), "x");

    // Nothing there, also when the folder is missing too.
    EXPECT_EQ(contentsOf(folder / L"missing"), std::nullopt);
    EXPECT_EQ(contentsOf(folder / L"missing\\file"), std::nullopt);
}

TEST(FileTest, FailuresNameTheOperationThePathAndTheSystemCode) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder / L"missing\\file";
    const auto opened = File::openForWriting(file, WriteMode::Append);
    ASSERT_FALSE(opened.ok());
    const FileError& error = opened.error();
    EXPECT_EQ(error.kind, FileError::Kind::System);
    EXPECT_EQ(error.operation, "open");
    EXPECT_EQ(error.path, file);
    EXPECT_EQ(error.code.value(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(zov::files::systemMessage(error.code).empty());

    // The replacement that is not there.
    const auto replaced = zov::files::replaceFile(folder / L"from", folder / L"to");
    ASSERT_FALSE(replaced.ok());
    EXPECT_EQ(replaced.error().path, folder / L"from");
    EXPECT_EQ(replaced.error().code.value(), ERROR_FILE_NOT_FOUND);
}

// The child opens the file before the parent writes, then waits for the
// parent's lock: its text lands after the parent's, appended rather than
// written over it.
TEST(FileLockTest, ASecondWriterWaitsForTheLockAndAppendsAfterTheFirst) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder / L"history";
    auto opened = File::openForWriting(file, WriteMode::Append);
    ASSERT_TRUE(opened.ok());
    File& first = opened.value();
    ASSERT_TRUE(first.lockWhole().ok());
    // Another handle of this very process is kept out too.
    EXPECT_FALSE(lockIsFree(file));

    ChildProcess second(L"append-after-lock", L"\"" + file.native() + L"\" second;");
    ASSERT_TRUE(second.started());
    ASSERT_EQ(second.readLine(), "opened");
    ASSERT_TRUE(first.writeAll("first;").ok());
    ASSERT_TRUE(first.close().ok());
    EXPECT_EQ(second.waitForExit(), 0u);
    EXPECT_EQ(contentsOf(file), "first;second;");
}

// A reader never sees a record half written: on Windows a read through
// another handle would fail while a writer holds its lock, so the read waits
// for the writer to finish.
TEST(FileLockTest, AReaderWaitsForTheWritersLock) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder / L"history";
    auto opened = File::openForWriting(file, WriteMode::Append);
    ASSERT_TRUE(opened.ok());
    File& writer = opened.value();
    ASSERT_TRUE(writer.lockWhole().ok());
    ASSERT_TRUE(writer.writeAll("half").ok());

    wintest::BackgroundWork<std::optional<std::string>> reader([file] { return contentsOf(file); });
    ASSERT_TRUE(reader.waitUntilStarted());
    ASSERT_TRUE(writer.writeAll(" whole").ok());
    ASSERT_TRUE(writer.close().ok());
    const auto read = reader.result();
    ASSERT_TRUE(read.has_value()) << "the reader still waits";
    EXPECT_EQ(*read, "half whole");
}

TEST(FileLockTest, TheLockGoesWithAKilledHolder) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder / L"contacts.lock";
    ChildProcess holder(L"lock-and-hold", L"\"" + file.native() + L"\"");
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.readLine(), "locked");
    EXPECT_FALSE(lockIsFree(file));

    holder.kill();
    // Windows releases a dead process's locks when it gets to it: waiting
    // for the lock is what a store does.
    auto opened = File::openForWriting(file, WriteMode::Append);
    ASSERT_TRUE(opened.ok());
    const auto handle = std::make_shared<File>(std::move(opened.value()));
    wintest::BackgroundWork<bool> locking([handle] { return handle->lockWhole().ok(); });
    EXPECT_EQ(locking.result(), true) << "the lock was not released";
}

// The target as read now: one whole version, never a mix, a part or nothing.
std::optional<int> readVersion(const std::filesystem::path& target, const char* when) {
    const std::optional<std::string> now = contentsOf(target);
    EXPECT_TRUE(now.has_value()) << "the target was missing " << when;
    if (!now) return std::nullopt;
    const std::optional<int> version = wintest::wholeVersion(*now);
    EXPECT_TRUE(version.has_value()) << "a partial target of " << now->size() << " bytes " << when;
    return version;
}

// A child replaces the target with one version after another, each written
// and flushed to a file of its own first, and is killed at some point in
// that loop, a different one each round. The target is read while the child
// runs (so the child also meets a target held open) and after the kill; it
// is never older than what the child reported done.
TEST(FileReplaceTest, TheTargetIsAlwaysOneWholeVersion) {
    constexpr int kRounds = 8;
    const ScratchFolder folder;
    const std::filesystem::path target = folder / L"target";
    int done = -1;
    for (int round = 0; round < kRounds; ++round) {
        ChildProcess child(L"replace-forever",
                           L"\"" + folder.path().native() + L"\" " + std::to_wstring(done + 1));
        ASSERT_TRUE(child.started());
        for (int reported = 0; reported < 2 + round; ++reported) {
            const std::optional<std::string> line = child.readLine();
            ASSERT_TRUE(line.has_value()) << "the child stopped";
            done = std::stoi(*line);
            if (const auto version = readVersion(target, "while replacing")) {
                EXPECT_GE(*version, done);
            }
        }
        child.kill();
        while (const std::optional<std::string> line = child.readLine()) done = std::stoi(*line);
        if (const auto version = readVersion(target, "after the kill")) {
            EXPECT_GE(*version, done);
            done = *version;
        }
    }
}

}  // namespace
