#pragma once

#include <QString>
#include <QStringView>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

namespace zov {

// The search of the lists (contacts, history): what a user types is found in
// a row's name or number whatever its accents and case, and digits typed are
// found among a number's digits whatever its punctuation ("113456" finds
// "+55 (11) 3456-7890"). Rows keep their text folded from when they were
// shown, so a keystroke over a long history only compares.

// `text` with its accents dropped and its case folded: "Conceição" and
// "CONCEICAO" both give "conceicao".
QString searchFolded(QStringView text);

// What one row offers the search, folded once.
class SearchKey {
public:
    SearchKey(const QString& name, const QString& number);

private:
    friend class SearchQuery;
    // The folded name and number, apart by a line break no word holds, so a
    // word is never found across the two.
    QString text_;
    QString digits_;
};

// A typed search: its words, each of which a row must hold for the row to
// stay. A word of digits and punctuation only ("(11)", "3456-7890") is also
// found among the number's digits; a word with letters is looked for as text.
class SearchQuery {
public:
    explicit SearchQuery(const QString& typed);

    // True when nothing but blanks was typed: every row stays.
    bool isEmpty() const { return words_.empty(); }
    bool matches(const SearchKey& key) const;

private:
    struct Word {
        QString folded;
        // Empty when the word has letters or no digit.
        QString digits;
    };
    std::vector<Word> words_;
};

// A list's rows with their keys, and those the current search keeps.
class SearchableRows {
public:
    void clear();
    void append(const QVariantMap& row, const QString& name, const QString& number);
    // Keeps the rows `typed` matches; the rows appended later wait for this.
    void search(const QString& typed);

    const QString& searchText() const { return searchText_; }
    bool isEmpty() const { return rows_.isEmpty(); }
    // In the order appended.
    const QVariantList& shown() const { return shown_; }

private:
    QVariantList rows_;
    std::vector<SearchKey> keys_;
    QString searchText_;
    QVariantList shown_;
};

}  // namespace zov
