// One keystroke in the search field of a long list: the contacts tab over a
// book of 10,000 and the history tab over 100,000 calls, each named from that
// book. Each iteration changes the search by one character, as typing does,
// through the controller the page binds to; the rows come from memory, so the
// figure is the search's alone. Run by hand.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFuture>

#include <array>
#include <functional>

#include "contact_book_handle.h"
#include "contacts_controller.h"
#include "history_controller.h"
#include "history_load.h"

namespace {

constexpr int kContacts = 10000;
constexpr int kHistoryRecords = 100000;
const QString kExtension = QStringLiteral("1001");

QList<zov::Contact> Contacts() {
    static const std::array<const char*, 6> kFirstNames{"João",    "Conceição", "Maria",
                                                        "Antônio", "Luíza",     "Pedro"};
    QList<zov::Contact> contacts;
    for (int i = 0; i < kContacts; ++i) {
        contacts.append({QString::number(i),
                         QStringLiteral("%1 da Silva %2")
                             .arg(QString::fromUtf8(kFirstNames[i % kFirstNames.size()]))
                             .arg(i),
                         QStringLiteral("+5511%1").arg(30000000 + i * 7)});
    }
    return contacts;
}

QList<zov::CallRecord> Calls(const QList<zov::Contact>& contacts) {
    QList<zov::CallRecord> calls;
    for (int i = 0; i < kHistoryRecords; ++i) {
        // Every third call is a stranger's.
        const QString peer = i % 3 == 0 ? QStringLiteral("+5521%1").arg(90000000 + i)
                                        : contacts[i % contacts.size()].number;
        calls.append({peer, i % 2 == 0, i % 5 != 0,
                      QDateTime::fromSecsSinceEpoch(1700000000 - i * 60),
                      std::chrono::seconds(i % 600)});
    }
    return calls;
}

void WaitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Typing one more character, then taking it back: each is one keystroke.
template <typename Controller>
void Type(benchmark::State& state, Controller& controller, const QString& typed,
          const std::function<qsizetype()>& shown) {
    const QString shorter = typed.chopped(1);
    controller.setSearchText(shorter);
    bool longer = true;
    for (auto _ : state) {
        controller.setSearchText(longer ? typed : shorter);
        benchmark::DoNotOptimize(controller.state());
        longer = !longer;
    }
    controller.setSearchText(typed);
    state.counters["shown"] = double(shown());
}

void ContactsKeystroke(benchmark::State& state, const char* typed) {
    QObject home;
    zov::ContactBookHandle book(kExtension, &home);
    zov::ContactsController controller;
    controller.setContactBook(&book);
    const QList<zov::Contact> contacts = Contacts();
    controller.change([&](const zov::ContactBook&) {
        return QtFuture::makeReadyFuture(zov::ContactsResult(contacts));
    });
    WaitFor([&] { return !controller.busy(); });
    if (controller.contacts().size() != kContacts) state.SkipWithError("contacts not shown");
    Type(state, controller, QString::fromUtf8(typed), [&] { return controller.contacts().size(); });
}

void HistoryKeystroke(benchmark::State& state, const char* typed) {
    QObject home;
    zov::ContactBookHandle book(kExtension, &home);
    const QList<zov::Contact> contacts = Contacts();
    book.publish(contacts);
    auto* load = new zov::HistoryLoad(
        QtFuture::makeReadyFuture(zov::CallHistoryResult(Calls(contacts))), &home);
    WaitFor([&] { return load->finished(); });
    zov::HistoryController controller;
    controller.setContactBook(&book);
    controller.setHistoryLoad(load);
    if (controller.rows().size() != kHistoryRecords) state.SkipWithError("history not shown");
    Type(state, controller, QString::fromUtf8(typed), [&] { return controller.rows().size(); });
}

// A name with its accents left out, a number's digits as typed in a
// formatted number, and a digit most rows hold (the longest list to show).
BENCHMARK_CAPTURE(ContactsKeystroke, name, "conceicao")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContactsKeystroke, digits, "(11) 3000-01")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContactsKeystroke, most_rows, "11")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HistoryKeystroke, name, "conceicao")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HistoryKeystroke, digits, "(11) 3000-01")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HistoryKeystroke, most_rows, "55")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
