#include "call_panel.h"

#include "call_timer.h"
#include "sip_channel_contract.h"

namespace zov {
namespace {

constexpr CallButton kHangup{"Encerrar", ButtonEmphasis::Text, CallAction::Hangup};
constexpr CallButton kConsult{"Transferência assistida", ButtonEmphasis::Outlined,
                              CallAction::StartConsultation};
constexpr CallButton kBlindTransfer{"Transferir", ButtonEmphasis::Outlined,
                                    CallAction::StartBlindTransfer};
constexpr CallButton kCancelConsult{"Cancelar consulta", ButtonEmphasis::Outlined,
                                    CallAction::CancelTransfer};

}  // namespace

bool showsDialPad(SipCallState state) {
    return state == SipCallState::Idle || state == SipCallState::Failed;
}

CallPanel callPanelFor(SipCallState state) {
    switch (state) {
        case SipCallState::Incoming:
            return {"Chamada recebida",
                    {{"Atender", ButtonEmphasis::Primary, CallAction::Answer}, kHangup}};
        case SipCallState::Connected:
            return {"Em chamada",
                    {{"Colocar em espera", ButtonEmphasis::Outlined, CallAction::Hold},
                     kBlindTransfer,
                     kConsult,
                     kHangup}};
        case SipCallState::Held:
            return {"Em espera",
                    {{"Retomar", ButtonEmphasis::Outlined, CallAction::Resume},
                     kBlindTransfer,
                     kConsult,
                     kHangup}};
        case SipCallState::Holding:
            return {"Aguarde…", {{"Encerrar", ButtonEmphasis::Text, CallAction::Hangup, false}}};
        case SipCallState::RemoteHold:
            return {"Em espera pelo interlocutor", {kHangup}};
        case SipCallState::Consulting:
            return {"Chamando para consulta", {kCancelConsult}};
        case SipCallState::ConsultReady:
            return {
                "Consulta em andamento",
                {{"Concluir transferência", ButtonEmphasis::Primary, CallAction::CompleteTransfer},
                 kCancelConsult}};
        case SipCallState::Transferring:
            return {"Transferindo…", {}};
        case SipCallState::Progress:
        case SipCallState::Idle:
        case SipCallState::Failed:
            break;
    }
    return {"Chamando", {kHangup}};
}

QString callStateLine(SipCallState state, const QString& peer) {
    const QString label = QString::fromUtf8(callPanelFor(state).label);
    return peer.isEmpty() ? label : label + kStateLineJoiner + peer;
}

QString callEndedLine(SipCallState lastState, std::optional<qint64> seconds) {
    if (lastState == SipCallState::Transferring) return QStringLiteral("Transferência concluída");
    const QString ended = QStringLiteral("Chamada encerrada");
    return seconds ? ended + kStateLineJoiner + callDurationText(*seconds) : ended;
}

bool isConsultation(SipCallState state) {
    return state == SipCallState::Consulting || state == SipCallState::ConsultReady ||
           state == SipCallState::Transferring;
}

QString waitingLine(const QString& party) {
    return party.isEmpty() ? QString() : party + QStringLiteral(" em espera");
}

FilteredText filterDialable(const QString& text, int cursor) {
    FilteredText filtered;
    filtered.cursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (sip_channel::IsDialableCharacter(text[i].unicode())) {
            filtered.text.append(text[i]);
        } else if (i < cursor) {
            --filtered.cursor;
        }
    }
    return filtered;
}

}  // namespace zov
