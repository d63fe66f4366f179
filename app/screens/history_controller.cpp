#include "history_controller.h"

namespace zov {

HistoryController::HistoryController(QObject* parent) : QObject(parent) {}

void HistoryController::setHistoryLoad(HistoryLoad* history) {
    if (history == history_) return;
    if (history_ != nullptr) disconnect(history_, nullptr, this, nullptr);
    history_ = history;
    emit historyLoadChanged();
    if (history == nullptr) return;
    if (history->finished()) {
        show(*history);
        return;
    }
    // Only the load held now may replace the result: an older one that
    // finishes late was disconnected above.
    connect(history, &HistoryLoad::finishedChanged, this, [this, history] {
        if (history == history_ && history->finished()) show(*history);
    });
}

void HistoryController::setContactBook(ContactBookHandle* contactBook) {
    if (contactBook == contactBook_) return;
    if (contactBook_ != nullptr) disconnect(contactBook_, nullptr, this, nullptr);
    contactBook_ = contactBook;
    emit contactBookChanged();
    const auto reshow = [this] {
        if (history_ != nullptr && history_->finished()) show(*history_);
    };
    if (contactBook != nullptr)
        connect(contactBook, &ContactBookHandle::namesChanged, this, reshow);
    reshow();
}

HistoryController::State HistoryController::state() const {
    return state_ == Listed && rows_.shown().isEmpty() ? NoMatch : state_;
}

void HistoryController::setSearchText(const QString& text) {
    if (text == rows_.searchText()) return;
    rows_.search(text);
    emit shownChanged();
}

void HistoryController::show(const HistoryLoad& load) {
    rows_.clear();
    if (load.failed()) {
        state_ = Failed;
    } else {
        for (const CallRecord& record : load.records()) {
            const Direction kind = direction(record);
            const QString peer =
                record.peer.isEmpty() ? QStringLiteral("Número desconhecido") : record.peer;
            const QString name =
                contactBook_ ? contactBook_->names().nameFor(record.peer) : QString();
            rows_.append(
                QVariantMap{
                    {QStringLiteral("peer"), peer},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("callNumber"), contactNumberKey(record.peer)},
                    {QStringLiteral("status"), statusText(kind)},
                    {QStringLiteral("direction"), int(kind)},
                    {QStringLiteral("time"), timestamp(record.startedAt)},
                },
                name, peer);
        }
        state_ = rows_.isEmpty() ? Empty : Listed;
    }
    // A new call or a renamed contact keeps the search the user typed.
    rows_.search(rows_.searchText());
    emit shownChanged();
}

QString HistoryController::timestamp(const QDateTime& moment) {
    const QDateTime local = moment.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // QDateTime's "yyyy" would pad a short year with zeros.
    return QStringLiteral("%1/%2/%3  %4:%5:%6")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

HistoryController::Direction HistoryController::direction(const CallRecord& record) {
    if (record.incoming) return record.answered ? Received : ReceivedUnanswered;
    return record.answered ? Placed : PlacedUnanswered;
}

QString HistoryController::statusText(Direction direction) {
    switch (direction) {
        case Placed:
            return QStringLiteral("Realizada");
        case PlacedUnanswered:
            return QStringLiteral("Realizada sem completar");
        case Received:
            return QStringLiteral("Recebida");
        case ReceivedUnanswered:
            break;
    }
    return QStringLiteral("Recebida sem atendimento");
}

}  // namespace zov
