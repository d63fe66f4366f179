// Feeds arbitrary bytes to the contact file's reader. Beyond the sanitizers'
// checks: a list that reads writes out, in the file's own form, as bytes that
// read back as the same list; the reader accepts nothing the writer could
// not keep.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "contact.h"
#include "contact_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = zov::parseContacts(bytes, QStringLiteral("fuzz"));
    if (!read.ok()) {
        if (read.error().message.isEmpty()) std::abort();
        return 0;
    }
    QByteArray written = "[";
    for (qsizetype i = 0; i < read.value().size(); ++i) {
        if (i > 0) written += ',';
        written += read.value()[i].toJson();
    }
    written += ']';
    const auto again = zov::parseContacts(written, QStringLiteral("fuzz"));
    if (!again.ok() || again.value() != read.value()) std::abort();
    return 0;
}
