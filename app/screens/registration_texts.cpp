/*
 * Hands QML the registration labels and the extension word, each decoded as UTF-8 on every read,
 * which keeps accents such as the one in "Não perturbe".
 */
#include "registration_texts.h"

#include "registration_look.h"

namespace zov {

QString RegistrationTexts::online() const {
    return QString::fromUtf8(registration_look::kOnlineLabel);
}

QString RegistrationTexts::doNotDisturb() const {
    return QString::fromUtf8(registration_look::kDoNotDisturbLabel);
}

QString RegistrationTexts::offline() const {
    return QString::fromUtf8(registration_look::kOfflineLabel);
}

QString RegistrationTexts::extensionWord() const {
    return QString::fromUtf8(registration_look::kExtensionWord);
}

}  // namespace zov
