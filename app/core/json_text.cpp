#include "json_text.h"

#include <QVariant>

namespace zov {

namespace {

void appendEscape(QByteArray& out, char16_t unit) {
    switch (unit) {
        case u'"':
            out += "\\\"";
            return;
        case u'\\':
            out += "\\\\";
            return;
        case u'\b':
            out += "\\b";
            return;
        case u'\f':
            out += "\\f";
            return;
        case u'\n':
            out += "\\n";
            return;
        case u'\r':
            out += "\\r";
            return;
        case u'\t':
            out += "\\t";
            return;
        default:
            out += "\\u" + QByteArray::number(unit, 16).rightJustified(4, '0');
    }
}

}  // namespace

void appendJsonString(QByteArray& out, QStringView text) {
    out += '"';
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            i += 2;
            continue;
        }
        const bool escaped =
            unit == u'"' || unit == u'\\' || unit.unicode() < 0x20 || unit.isSurrogate();
        if (!escaped) {
            ++i;
            continue;
        }
        out += text.sliced(runStart, i - runStart).toUtf8();
        appendEscape(out, unit.unicode());
        runStart = ++i;
    }
    out += text.sliced(runStart).toUtf8();
    out += '"';
}

bool isJsonInteger(const QJsonValue& value) {
    // Qt keeps a number read from text as a 64-bit integer exactly when it has
    // an integral value in range; the variant reveals which one it kept.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

}  // namespace zov
