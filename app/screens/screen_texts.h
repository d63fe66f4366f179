#pragma once

// Every sentence the screens' behaviour shows as a transient message, in one
// place. Labels that only the QML lays out live in the QML files.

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
inline constexpr char kEndCallFirst[] = "Encerre a chamada antes de alterar a conexão.";
inline constexpr char kConnectFailed[] = "Não foi possível iniciar a conexão do ramal.";
inline constexpr char kDisconnectFailed[] = "Não foi possível desconectar o ramal.";

// Dialer
inline constexpr char kCallActionFailed[] = "Não foi possível concluir a operação de chamada.";
inline constexpr char kDigitsNotSent[] = "Os dígitos não foram enviados.";

// Contacts
inline constexpr char kContactsNotUpdated[] = "Não foi possível atualizar os contatos.";

// Settings
inline constexpr char kLevelNotSet[] = "Não foi possível ajustar o nível de áudio.";
inline constexpr char kSupportNotOpened[] = "Não foi possível abrir o WhatsApp.";
inline constexpr char kStartupNotChanged[] = "Não foi possível alterar o início com o sistema.";
inline constexpr char kDeviceNotChosen[] =
    "Não foi possível usar o dispositivo de áudio escolhido.";

}  // namespace zov::texts
