#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "button_emphasis.h"
#include "sip_states.h"

namespace zov {

// The operations the call panel's buttons run. StartConsultation and
// StartBlindTransfer open their destination dialogs rather than reaching the
// host.
enum class CallAction {
    Answer,
    Hangup,
    Hold,
    Resume,
    StartConsultation,
    CompleteTransfer,
    CancelTransfer,
    StartBlindTransfer,
};

struct CallButton {
    const char* text;
    ButtonEmphasis emphasis;
    CallAction action;
    bool enabled = true;
};

struct CallPanel {
    const char* label;
    std::vector<CallButton> buttons;
};

// Idle and failed show the dial pad; every other state the call panel.
bool showsDialPad(SipCallState state);

// The state line's label and the buttons, in order, for a call state.
CallPanel callPanelFor(SipCallState state);

// Between the parts of the state line.
inline const QString kStateLineJoiner = QStringLiteral(" · ");

// The label, then the joiner and the peer when there is one.
QString callStateLine(SipCallState state, const QString& peer);

// What the panel of a call that has just ended says, by the last state it
// showed: "Transferência concluída" after a transfer, otherwise "Chamada
// encerrada", with the joiner and the call's time when it connected.
QString callEndedLine(SipCallState lastState, std::optional<qint64> seconds);

// The states of an attended transfer, in which the first call waits on hold.
bool isConsultation(SipCallState state);

// "1002 em espera": the party a consultation holds, by number or name.
QString waitingLine(const QString& party);

// `text` with everything but the dialable characters (kDialableCharacters of
// the contract) dropped, the rest in order; `cursor` (a position in `text`) moves left by the
// characters dropped before it.
struct FilteredText {
    QString text;
    int cursor = 0;
};
FilteredText filterDialable(const QString& text, int cursor);

}  // namespace zov
