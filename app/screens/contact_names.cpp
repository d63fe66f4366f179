#include "contact_names.h"

#include "contact_number_key.h"
#include "sip_channel_contract.h"

namespace zov {
namespace {

using sip_channel::kMaxContactNameBytes;
using sip_channel::kMaxContactNames;

// One line for the alert, cut at a whole character to the host's size.
QString fitForHost(QString name) {
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control) c = u' ';
    }
    name = name.trimmed();
    if (static_cast<std::size_t>(name.toUtf8().size()) <= kMaxContactNameBytes) return name;
    const QString ellipsis = QStringLiteral("…");
    const std::size_t room = kMaxContactNameBytes - ellipsis.toUtf8().size();
    QString cut;
    std::size_t bytes = 0;
    for (const char32_t codePoint : name.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        const auto size = static_cast<std::size_t>(character.toUtf8().size());
        if (bytes + size > room) break;
        cut += character;
        bytes += size;
    }
    return cut + ellipsis;
}

}  // namespace

QString contactNumberKey(const QString& number) {
    return QString::fromStdString(sip_channel::ContactNumberKey(number.toStdString()));
}

ContactNames::ContactNames(const QList<Contact>& contacts) {
    for (const Contact& contact : contacts) {
        const QString number = contactNumberKey(contact.number);
        if (number.isEmpty() || contact.name.trimmed().isEmpty() || byNumber_.contains(number)) {
            continue;
        }
        byNumber_.insert(number, contact.name);
        entries_.emplace_back(number, contact.name);
    }
}

QString ContactNames::nameFor(const QString& number) const {
    const QString key = contactNumberKey(number);
    return key.isEmpty() ? QString() : byNumber_.value(key);
}

std::vector<std::pair<QString, QString>> ContactNames::forHost() const {
    std::vector<std::pair<QString, QString>> names;
    for (const auto& [number, name] : entries_) {
        if (names.size() == kMaxContactNames) break;
        QString fitted = fitForHost(name);
        if (!fitted.isEmpty()) names.emplace_back(number, std::move(fitted));
    }
    return names;
}

}  // namespace zov
