// The stores on generated files, as the worker threads run them: loading a
// history of 100,000 records, appending one record to it, and changing a
// contact in a book of 10,000. Run by hand; each benchmark works in a
// temporary folder of its own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "call_history_file.h"
#include "call_record.h"
#include "contact.h"
#include "contact_file.h"
#include "local_time_zone.h"

namespace {

constexpr int kHistoryRecords = 100000;
constexpr int kContacts = 10000;

zov::CallRecord Record(int i) {
    zov::CallRecord record;
    record.peer = QString::number(1000 + i % 9000);
    record.incoming = i % 2 == 0;
    record.answered = i % 3 != 0;
    record.startedAt = QDateTime::fromSecsSinceEpoch(1700000000 + i * 60);
    record.duration = std::chrono::seconds(i % 600);
    return record;
}

QString HistoryOf(const QTemporaryDir& folder, int records) {
    const QString path = folder.filePath(QStringLiteral("1001.jsonl"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < records; ++i) file.write(Record(i).toJson() + '\n');
    return path;
}

QString BookOf(const QTemporaryDir& folder) {
    const QString file = folder.filePath(QStringLiteral("1001.json"));
    (void)zov::updateContacts(file, [](QList<zov::Contact>& contacts) {
        for (int i = 0; i < kContacts; ++i) {
            contacts.append({QString::number(i), QStringLiteral("Contato %1").arg(i),
                             QString::number(11000000 + i)});
        }
        return std::optional<zov::StoreError>();
    });
    return file;
}

void HistoryLoad(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = HistoryOf(folder, kHistoryRecords);
    for (auto _ : state) {
        auto result = zov::readCallHistory(file);
        if (!result.ok() || result.value().size() != kHistoryRecords)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(HistoryLoad)->Unit(benchmark::kMillisecond);

void HistoryAppend(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = HistoryOf(folder, kHistoryRecords);
    int i = 0;
    for (auto _ : state) {
        if (!zov::appendCallRecord(file, Record(++i)).ok()) state.SkipWithError("append failed");
    }
}
BENCHMARK(HistoryAppend)->Unit(benchmark::kMillisecond);

void ContactChange(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = BookOf(folder);
    int i = 0;
    for (auto _ : state) {
        const QString id = QString::number(++i % kContacts);
        auto result = zov::updateContacts(file, [&](QList<zov::Contact>& contacts) {
            for (zov::Contact& contact : contacts) {
                if (contact.id == id) contact.name = QStringLiteral("Renomeado %1").arg(i);
            }
            return std::optional<zov::StoreError>();
        });
        if (!result.ok() || result.value().size() != kContacts)
            state.SkipWithError("change failed");
    }
}
BENCHMARK(ContactChange)->Unit(benchmark::kMillisecond);

void ContactLoad(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = BookOf(folder);
    for (auto _ : state) {
        auto result = zov::readContacts(file);
        if (!result.ok() || result.value().size() != kContacts) state.SkipWithError("load failed");
    }
}
BENCHMARK(ContactLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // As the softphone's own start does, so the figures are the program's.
    zov::platform::PinLocalTimeZone();
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
