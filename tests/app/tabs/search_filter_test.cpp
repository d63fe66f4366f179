/*
 * Checks the text search of a contact-like list from the folding of one string up to a whole list
 * of rows. A SearchQuery made from the typed text is tried against a SearchKey made from a name
 * and a number, and searchFolded gives the accent-free lower-case form that such comparisons need.
 * SearchableRows is driven in the order it needs: rows are appended, a search is run, and then the
 * shown rows are read.
 */
#include <gtest/gtest.h>

#include <QString>

#include "search_filter.h"

namespace zov {
namespace {

// For the formatted number the digits run 551134567890, so 113456 is found across the punctuation
// while 1156 is not, as those digits never stand together. A word with a letter is not cut down to
// its digits: a1002 misses the number 1002.
TEST(SearchFilterTest, FindsWordsInTheNameOrNumberWhateverTheAccentsCaseAndPunctuation) {
    const struct {
        const char* typed;
        const char* name;
        const char* number;
        bool found;
    } cases[] = {
        // Accents and case, either way round.
        {"joao", "João", "1002", true},
        {"joao", "JOÃO", "1002", true},
        {"JOÃO", "joao", "1002", true},
        {"conceicao", "Maria da Conceição", "1002", true},
        {"ÇÃO", "conceição", "1002", true},
        {"conceicao", "Conceic\u0327a\u0303o", "1002", true},  // stored decomposed
        {"joana", "João", "1002", false},
        // Digits typed among a formatted number's digits.
        {"113456", "Ana", "+55 (11) 3456-7890", true},
        {"(11) 3456", "Ana", "+55 (11) 3456-7890", true},
        {"3456-78", "Ana", "+55 (11) 3456-7890", true},
        {"+5511", "Ana", "+55 (11) 3456-7890", true},
        {"1156", "Ana", "+55 (11) 3456-7890", false},
        {"1002", "Ana", "sip:1002@127.0.0.1", true},
        // Letters and digits: every word must be found, each in the name
        // or the number; a word with letters is text, never digits only.
        {"maria 1002", "Maria Silva", "1002", true},
        {"1002 silva", "Maria Silva", "1002", true},
        {"maria 1003", "Maria Silva", "1002", false},
        {"ana 1002", "Maria Silva", "1002", false},
        {"sip:1004", "", "sip:1004@127.0.0.1", true},
        {"a1002", "Ana", "1002", false},
        {"contato 12", "Contato 12", "999", true},
        // A word is never found across the name's end and the number.
        {"ana1002", "Ana", "1002", false},
        {"silva", "", "1002", false},
        // Blanks around and between words do not count.
        {"  ana\t ", "Ana", "1002", true},
        {"*", "Ana", "*1002#", true},
        {"#", "Ana", "1002", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.name + " / " + c.number);
        const SearchQuery query(QString::fromUtf8(c.typed));
        // Even * and #, which hold neither letter nor digit, count as a search; only blanks make a
        // query empty.
        EXPECT_FALSE(query.isEmpty());
        EXPECT_EQ(query.matches(SearchKey(QString::fromUtf8(c.name), QString::fromUtf8(c.number))),
                  c.found);
    }
}

TEST(SearchFilterTest, AnEmptyOrBlankSearchKeepsEveryRow) {
    for (const char* typed : {"", " ", " \t  "}) {
        SCOPED_TRACE(std::string("'") + typed + "'");
        const SearchQuery query(QString::fromUtf8(typed));
        EXPECT_TRUE(query.isEmpty());
        // A row with no name and no number must stay visible too when nothing is typed.
        EXPECT_TRUE(query.matches(SearchKey(QString(), QString())));
        EXPECT_TRUE(query.matches(SearchKey(QStringLiteral("Ana"), QStringLiteral("1002"))));
    }
}

TEST(SearchFilterTest, FoldingDropsAccentsAndCaseButKeepsEveryOtherCharacter) {
    EXPECT_EQ(searchFolded(u"Conceição"), "conceicao");
    EXPECT_EQ(searchFolded(u"ÁÉÍÓÚ âêô àü ñ"), "aeiou aeo au n");
    // Folding leaves the punctuation of a number in place, so finding 113456 in this number needs
    // a further step beyond folding.
    EXPECT_EQ(searchFolded(u"+55 (11) 3456-7890"), "+55 (11) 3456-7890");
    EXPECT_EQ(searchFolded(u"sip:1004@127.0.0.1"), "sip:1004@127.0.0.1");
}

TEST(SearchFilterTest, RowsKeepTheirOrderAndFollowEachNewSearch) {
    SearchableRows rows;
    // The map is what the list hands back; the texts to search are passed to append separately.
    const auto row = [](const char* name) { return QVariantMap{{"name", QString(name)}}; };
    rows.append(row("João"), QStringLiteral("João"), QStringLiteral("1002"));
    rows.append(row("Ana"), QStringLiteral("Ana"), QStringLiteral("+55 (11) 3456-7890"));
    rows.append(row("Joana"), QStringLiteral("Joana"), QStringLiteral("1100"));
    const auto shownNames = [&] {
        QStringList names;
        for (const QVariant& shown : rows.shown()) names << shown.toMap().value("name").toString();
        return names;
    };
    EXPECT_TRUE(rows.shown().isEmpty()) << "appended rows wait for a search";

    // The searches run in turn on the same rows. Going from joao back to jo brings Joana back, so
    // a search must look at all rows and not only at those still shown. The 11 finds Ana by her
    // area code and Joana by 1100.
    const struct {
        const char* typed;
        QStringList shown;
    } searches[] = {
        {"", {"João", "Ana", "Joana"}},
        {"jo", {"João", "Joana"}},
        {"joa", {"João", "Joana"}},
        {"joao", {"João"}},
        {"jo", {"João", "Joana"}},
        {"11", {"Ana", "Joana"}},
        {"pedro", {}},
        {"", {"João", "Ana", "Joana"}},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.typed);
        rows.search(QString::fromUtf8(s.typed));
        EXPECT_EQ(rows.searchText(), QString::fromUtf8(s.typed));
        EXPECT_EQ(shownNames(), s.shown);
    }

    // This search matches Ana and Joana, so the empty list below is the work of clear.
    rows.search(QStringLiteral("ana"));
    rows.clear();
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(rows.shown().isEmpty());
    EXPECT_EQ(rows.searchText(), "ana") << "the field still holds it";
}

}  // namespace
}  // namespace zov
