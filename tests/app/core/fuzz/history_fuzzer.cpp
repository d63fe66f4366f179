// Feeds arbitrary bytes to the history file's reader, as a whole file and as
// one line. Beyond the sanitizers' checks:
// - every record read writes out as a line that reads back as the same record;
// - a record appended after any bytes whatever (a line cut by a crash, a
//   stray byte, an unfinished object) is read back: each append starts on a
//   line of its own, so no earlier damage can swallow it.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "call_history_file.h"
#include "call_record.h"

namespace {

const zov::CallRecord& appended() {
    static const zov::CallRecord record{QStringLiteral("Zé <1002>"), true, false,
                                        QDateTime::fromSecsSinceEpoch(1'700'000'000),
                                        std::chrono::seconds(42)};
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));

    for (const zov::CallRecord& record : zov::parseCallHistory(bytes)) {
        const QList<zov::CallRecord> again = zov::parseCallHistory(record.toJson());
        if (again.size() != 1 || again.first() != record) std::abort();
    }

    const QByteArray withAppend = bytes.toByteArray() + '\n' + appended().toJson() + '\n';
    const QList<zov::CallRecord> read = zov::parseCallHistory(withAppend);
    if (!read.contains(appended())) std::abort();
    return 0;
}
