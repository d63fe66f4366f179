#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include "call_record.h"
#include "contact_book_handle.h"
#include "contact_names.h"
#include "history_load.h"
#include "search_filter.h"

namespace zov {

// The history tab: the rows of the last finished load the home screen handed
// it. A newer load that is still pending leaves the shown result in place, so
// the list does not flash a spinner after every call.
class HistoryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zov::HistoryLoad* historyLoad READ historyLoad WRITE setHistoryLoad NOTIFY
                   historyLoadChanged)
    // Names the rows' numbers that are contacts'; optional.
    Q_PROPERTY(zov::ContactBookHandle* contactBook READ contactBook WRITE setContactBook NOTIFY
                   contactBookChanged)
    Q_PROPERTY(State state READ state NOTIFY shownChanged)
    // What the search field holds, found in a row's "name" or "peer"; empty
    // shows every call.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY shownChanged)
    // One map per call the search keeps, newest first: "peer" (the peer's text, or
    // "Número desconhecido"), "name" (its contact's name, or empty),
    // "callNumber" (the number to call back, empty when the peer is none),
    // "status", "direction" (a Direction) and "time".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY shownChanged)

public:
    // NoMatch: there are calls, the search keeps none of them.
    enum State { Loading, Failed, Empty, Listed, NoMatch };
    Q_ENUM(State)
    enum Direction { Placed, PlacedUnanswered, Received, ReceivedUnanswered };
    Q_ENUM(Direction)

    explicit HistoryController(QObject* parent = nullptr);

    HistoryLoad* historyLoad() const { return history_; }
    void setHistoryLoad(HistoryLoad* history);
    ContactBookHandle* contactBook() const { return contactBook_; }
    void setContactBook(ContactBookHandle* contactBook);
    State state() const;
    QString searchText() const { return rows_.searchText(); }
    void setSearchText(const QString& text);
    QVariantList rows() const { return rows_.shown(); }

    // "dd/MM/yyyy  hh:mm:ss" in the computer's local time, the year unpadded.
    static QString timestamp(const QDateTime& moment);
    static Direction direction(const CallRecord& record);
    static QString statusText(Direction direction);

signals:
    void historyLoadChanged();
    void contactBookChanged();
    void shownChanged();

private:
    void show(const HistoryLoad& load);

    QPointer<HistoryLoad> history_;
    QPointer<ContactBookHandle> contactBook_;
    State state_ = Loading;
    SearchableRows rows_;
};

}  // namespace zov
