#pragma once

#include <QString>

namespace zov {

inline const QString kInvalidContactText = QStringLiteral("Informe um nome e um número válido.");
inline const QString kContactNotFoundText = QStringLiteral("Contato não encontrado.");

}  // namespace zov
