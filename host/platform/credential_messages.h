// The credential methods' error code and messages, exactly as the UI shows them.
#pragma once

namespace zov::platform {

inline constexpr char kCredentialErrorCode[] = "credentials";
inline constexpr char kCredentialReadFailed[] = "Não foi possível ler a credencial do Windows.";
inline constexpr char kCredentialSizeRefused[] = "Credencial fora do tamanho aceito pelo Windows.";
inline constexpr char kCredentialSaveFailed[] = "Não foi possível salvar a credencial no Windows.";
inline constexpr char kCredentialDeleteFailed[] =
    "Não foi possível apagar a credencial do Windows.";

}  // namespace zov::platform
