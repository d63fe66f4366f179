/*
 * Folds a row's name and number into a key as the row is appended, splits the typed text into
 * folded words, and keeps the rows whose key holds every word. rows_ and keys_ share their
 * indexes, so both must grow and empty together. Only search() fills shown_, so it must follow the
 * appends.
 */
#include "search_filter.h"

namespace zov {
namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString digitsOf(QStringView text) {
    QString digits;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) digits += c;
    }
    return digits;
}

bool hasLetter(QStringView text) {
    for (const QChar c : text) {
        if (c.isLetter()) return true;
    }
    return false;
}

}  // namespace

QString searchFolded(QStringView text) {
    // Decomposed, an accented letter is its base letter followed by marks.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) bare += c;
    }
    return bare.toCaseFolded();
}

SearchKey::SearchKey(const QString& name, const QString& number)
    : text_(searchFolded(name) + u'\n' + searchFolded(number)), digits_(digitsOf(number)) {}

SearchQuery::SearchQuery(const QString& typed) {
    const QStringView text(typed);
    qsizetype start = 0;
    // Goes one step past the last character, so the end of the text closes the last word as a
    // blank would.
    for (qsizetype end = 0; end <= text.size(); ++end) {
        if (end < text.size() && !text[end].isSpace()) continue;
        const QStringView word = text.sliced(start, end - start);
        start = end + 1;
        if (word.isEmpty()) continue;
        // From "ana (11)", "ana" gets no digits and "(11)" gets "11".
        words_.push_back({searchFolded(word), hasLetter(word) ? QString() : digitsOf(word)});
    }
}

// Without the isEmpty() check a word with no digits would match every row, since any text contains
// the empty one.
bool SearchQuery::matches(const SearchKey& key) const {
    for (const Word& word : words_) {
        // The digits first: they are the shorter text to look through.
        const bool found = (!word.digits.isEmpty() && key.digits_.contains(word.digits)) ||
                           key.text_.contains(word.folded);
        if (!found) return false;
    }
    return true;
}

// The search text stays, ready for searching the refilled list again.
void SearchableRows::clear() {
    rows_.clear();
    keys_.clear();
    shown_.clear();
}

void SearchableRows::append(const QVariantMap& row, const QString& name, const QString& number) {
    rows_.append(row);
    keys_.emplace_back(name, number);
}

void SearchableRows::search(const QString& typed) {
    searchText_ = typed;
    const SearchQuery query(typed);
    if (query.isEmpty()) {
        shown_ = rows_;
        return;
    }
    shown_.clear();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (query.matches(keys_[static_cast<std::size_t>(i)])) shown_.append(rows_[i]);
    }
}

}  // namespace zov
