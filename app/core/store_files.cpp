#include "store_files.h"

#include <QFile>

#include <filesystem>

namespace zov {

namespace {

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString qtPath(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

StoreError storeError(const files::FileError& error) {
    if (error.kind == files::FileError::Kind::UnsafeFolder) {
        return StoreError{QStringLiteral("unsafe folder %1: another user owns it or may change it")
                              .arg(qtPath(error.path))};
    }
    return StoreError{QStringLiteral("%1 %2: %3")
                          .arg(QString::fromStdString(error.operation), qtPath(error.path),
                               QString::fromStdString(files::systemMessage(error.code)))};
}

StoreResult<void> storeResult(const files::FileResult<void>& result) {
    if (!result.ok()) return storeError(result.error());
    return {};
}

// The folder holding a file: "." for a bare name, as on the command line.
std::filesystem::path parentFolder(const std::filesystem::path& file) {
    std::filesystem::path parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace

StoreResult<void> FileHandle::lockWholeFile() const { return storeResult(file_.lockWhole()); }

StoreResult<void> FileHandle::writeAll(QByteArrayView bytes) const {
    return storeResult(file_.writeAll(std::string_view(bytes.data(), size_t(bytes.size()))));
}

StoreResult<void> FileHandle::flushToDisk() const { return storeResult(file_.flushToDisk()); }

StoreResult<void> FileHandle::close() { return storeResult(file_.close()); }

StoreResult<void> createFolder(const QString& path) {
    return storeResult(files::createPrivateFolder(nativePath(path)));
}

StoreResult<FileHandle> openForWriting(const QString& path, OpenMode mode) {
    auto opened = files::File::openForWriting(nativePath(path), mode == OpenMode::Append
                                                                    ? files::WriteMode::Append
                                                                    : files::WriteMode::Truncate);
    if (!opened.ok()) return storeError(opened.error());
    return FileHandle(std::move(opened.value()));
}

StoreResult<std::optional<QByteArray>> readWholeFile(const QString& path) {
    const std::filesystem::path native = nativePath(path);
    // Contacts read from a folder someone else controls could send calls to
    // numbers of that person's choosing.
    if (auto safe = files::checkFolderIsSafe(parentFolder(native)); !safe.ok()) {
        return storeError(safe.error());
    }
    auto read = files::readWholeFile(native);
    if (!read.ok()) return storeError(read.error());
    if (!read.value()) return std::optional<QByteArray>();
    return std::optional<QByteArray>(QByteArray::fromStdString(*read.value()));
}

StoreResult<void> replaceFile(const QString& from, const QString& to) {
    return storeResult(files::replaceFile(nativePath(from), nativePath(to)));
}

StoreResult<void> replaceFileContents(const QString& path, QByteArrayView bytes) {
    const QString temporary = path + QStringLiteral(".new");
    auto opened = openForWriting(temporary, OpenMode::Truncate);
    if (!opened.ok()) return opened.error();
    FileHandle handle = std::move(opened.value());
    // The file becomes `path`, so it must be flushed before the rename:
    // otherwise a crash could leave a renamed but empty file.
    if (auto written = handle.writeAll(bytes); !written.ok()) return written;
    if (auto flushed = handle.flushToDisk(); !flushed.ok()) return flushed;
    if (auto closed = handle.close(); !closed.ok()) return closed;
    return replaceFile(temporary, path);
}

}  // namespace zov
