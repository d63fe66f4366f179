#include "dialable_filter.h"

#include "call_panel.h"

namespace zov {

QVariantMap DialableFilter::filter(const QString& text, int cursor) const {
    const FilteredText kept = filterDialable(text, cursor);
    return {{QStringLiteral("text"), kept.text}, {QStringLiteral("cursor"), kept.cursor}};
}

}  // namespace zov
