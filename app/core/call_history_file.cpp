#include "call_history_file.h"

#include "store_files.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace zov {

namespace {

// Lines end at LF, CR LF or a lone CR; the empty pieces that CR LF leaves
// behind are not records anyway.
template <typename Visit>
void forEachLine(QByteArrayView text, Visit visit) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
        if (i > start) visit(text.sliced(start, i - start));
        start = i + 1;
    }
}

std::optional<CallRecord> parseLine(QByteArrayView line) {
    // Checked per line: a line cut inside a multi-byte character by a crash
    // or a full disk is a broken line like any other, and must not make the
    // records around it unreadable.
    if (!line.isValidUtf8()) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return CallRecord::fromJson(document.object());
}

}  // namespace

StoreResult<void> appendCallRecord(const QString& file, const CallRecord& record) {
    if (auto folder = createFolder(QFileInfo(file).path()); !folder.ok()) return folder;
    auto opened = openForWriting(file, OpenMode::Append);
    if (!opened.ok()) return opened.error();
    FileHandle handle = std::move(opened.value());
    if (auto locked = handle.lockWholeFile(); !locked.ok()) return locked;
    // The leading line feed ends whatever line a crashed writer left
    // unfinished, so that line alone is lost, never this record. O_APPEND puts
    // the one write at the end of the file.
    const QByteArray line = '\n' + record.toJson() + '\n';
    if (auto written = handle.writeAll(line); !written.ok()) return written;
    if (auto flushed = handle.flushToDisk(); !flushed.ok()) return flushed;
    return handle.close();
}

QList<CallRecord> parseCallHistory(QByteArrayView text) {
    QList<CallRecord> records;
    forEachLine(text, [&records](QByteArrayView line) {
        if (auto record = parseLine(line)) records.append(std::move(*record));
    });
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.startedAt > b.startedAt; });
    return records;
}

StoreResult<QList<CallRecord>> readCallHistory(const QString& file) {
    auto read = readWholeFile(file);
    if (!read.ok()) return read.error();
    if (!read.value().has_value()) return QList<CallRecord>();
    return parseCallHistory(*read.value());
}

}  // namespace zov
