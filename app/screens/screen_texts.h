#pragma once

// Every sentence the screens' behaviour shows as a transient message, in one
// place. Labels that only the QML lays out live in the QML files.

#include "sip_channel_contract.h"

namespace zov::texts {

// Login
inline constexpr char kSavedLoginUnreadable[] = "Não foi possível carregar o ramal salvo.";
inline constexpr char kMissingLogin[] = "Informe o ramal e a senha.";
inline constexpr char kRegistrationRefused[] = "O servidor recusou o registro SIP.";
inline constexpr char kRegistrationTimedOut[] = "O registro SIP demorou além do esperado.";
inline constexpr char kRegistrationNotStarted[] = "Falha ao iniciar o registro SIP.";
inline constexpr char kLoginNotSaved[] = "Login concluído. O Windows não salvou a credencial.";
inline constexpr char kOldLoginNotRemoved[] =
    "Login concluído. O Windows não removeu a credencial anterior.";
inline constexpr char kSavedLoginNotRemoved[] = "Não foi possível remover a credencial salva.";

// Home screen
inline constexpr char kCallNotCompleted[] = "Não foi possível completar a chamada.";
inline constexpr char kCallFailedPrefix[] = "A chamada falhou. Resposta SIP ";
inline constexpr char kTransferRefused[] =
    "Transferência não concluída: o destino está ocupado ou não existe.";
inline constexpr char kTransferUnanswered[] =
    "Transferência não concluída: não houve resposta a tempo.";
inline constexpr char kEndCallFirst[] = "Encerre a chamada antes de alterar a conexão.";
inline constexpr char kConnectFailed[] = "Não foi possível iniciar a conexão do ramal.";
inline constexpr char kDisconnectFailed[] = "Não foi possível desconectar o ramal.";
inline constexpr char kDoNotDisturbOnFailed[] = "Não foi possível ativar o Não perturbe.";
inline constexpr char kDoNotDisturbOffFailed[] = "Não foi possível desativar o Não perturbe.";
inline constexpr char kDoNotDisturbNotSaved[] =
    "O Não perturbe foi aplicado, mas não pôde ser salvo.";
inline constexpr char kDoNotDisturbUnreadable[] =
    "Não foi possível carregar o Não perturbe salvo; as chamadas vão tocar.";

// Dialer
inline constexpr char kCallActionFailed[] = "Não foi possível concluir a operação de chamada.";
inline constexpr char kDigitsNotSent[] = "Os dígitos não foram enviados.";

// Contacts
inline constexpr char kContactsNotUpdated[] = "Não foi possível atualizar os contatos.";

// Settings
inline constexpr char kLevelNotSet[] = "Não foi possível ajustar o nível de áudio.";
// Where the host's error message (the contract's) already says what the user
// asked for, the screen shows that one, also when no answer comes. The other
// failures keep sentences of their own: the host's speak of its side (the
// engine refused, a level was applied but not stored).
inline constexpr auto& kSupportNotOpened = sip_channel::error::kSupportMessage;
inline constexpr auto& kStartupNotChanged = sip_channel::error::kStartupMessage;
inline constexpr char kDeviceNotChosen[] =
    "Não foi possível usar o dispositivo de áudio escolhido.";

}  // namespace zov::texts
