#pragma once

#include <QFuture>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include "call_panel.h"
#include "channel_result.h"
#include "contact_names.h"
#include "shown_call.h"

namespace zov {

// The dialer tab: the number being typed, and which view (dial pad or call
// panel) and buttons the gateway's call state asks for. It keeps no copy of
// the call state and no busy flag: every press sends its own request, and
// only dial() guards itself by the state at the moment it runs.
class DialerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString number READ number NOTIFY numberChanged)
    Q_PROPERTY(bool showsDialPad READ showsDialPad NOTIFY callChanged)
    // With the call's time while it is up: "Em chamada · 1002 · 02:15";
    // for a moment after it ends, how it ended.
    Q_PROPERTY(QString stateLine READ stateLine NOTIFY stateLineChanged)
    // The panel of a call that has just ended shows, every control disabled.
    Q_PROPERTY(bool ending READ ending NOTIFY callChanged)
    // A consultation runs: its panel has a line for the party it holds.
    Q_PROPERTY(bool consulting READ consulting NOTIFY callChanged)
    // "1002 em espera" while consulting, by the contact's name where the
    // number is one of the extension's contacts; empty once the call has
    // ended.
    Q_PROPERTY(QString waitingLine READ waitingLine NOTIFY callChanged)
    // The name of the contact the panel's peer is, or empty.
    Q_PROPERTY(QString partyName READ partyName NOTIFY callChanged)
    // One map per button of the call panel, in order: "text", "emphasis"
    // (a ButtonEmphasis), "action" (a CallAction's index), "enabled".
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY callChanged)
    // The call the panel shows, which its in-call controls follow too.
    Q_PROPERTY(zov::ShownCall* shownCall READ shownCall CONSTANT)

public:
    enum Action {
        Answer = int(CallAction::Answer),
        Hangup = int(CallAction::Hangup),
        Hold = int(CallAction::Hold),
        Resume = int(CallAction::Resume),
        StartConsultation = int(CallAction::StartConsultation),
        CompleteTransfer = int(CallAction::CompleteTransfer),
        CancelTransfer = int(CallAction::CancelTransfer),
        StartBlindTransfer = int(CallAction::StartBlindTransfer),
    };
    Q_ENUM(Action)

    explicit DialerController(QObject* parent = nullptr);

    QString number() const { return number_; }
    bool showsDialPad() const;
    QString stateLine() const;
    bool ending() const { return shown_.ending(); }
    bool consulting() const { return isConsultation(shown_.call().state); }
    QString waitingLine() const;
    QString partyName() const { return names_.nameFor(shown_.call().peer); }
    // The logged-in extension's contacts, for the names beside numbers.
    void setContactNames(const ContactNames& names);
    QVariantList buttons() const;
    ShownCall* shownCall() { return &shown_; }

    // Replaces the whole number; the field puts its caret at the end.
    Q_INVOKABLE void setNumber(const QString& number);
    // The field's own edits, already filtered.
    Q_INVOKABLE void typed(const QString& number);
    // Edits made on the pad always happen at the end of the number.
    Q_INVOKABLE void press(const QString& key);
    Q_INVOKABLE void erase();
    Q_INVOKABLE void dial();
    // A button of the call panel; StartConsultation and StartBlindTransfer
    // are the QML dialogs'.
    Q_INVOKABLE void runAction(int action);
    // The consultation dialog confirmed with `destination`.
    Q_INVOKABLE void consult(const QString& destination);
    // The blind transfer's dialog confirmed with `destination`.
    Q_INVOKABLE void transfer(const QString& destination);

signals:
    void numberChanged();
    // setNumber ran: the field must show the number with the caret at its end.
    void numberReplaced();
    // press or erase ran: the number field takes the keyboard focus back.
    void focusRequested();
    void callChanged();
    void stateLineChanged();

private:
    void runSipAction(const QFuture<ChannelResult<void>>& operation);

    QString number_;
    ShownCall shown_;
    ContactNames names_;
};

}  // namespace zov
