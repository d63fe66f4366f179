/*
 * Drives the contacts page against a real contact file and, apart from it, the form that checks a
 * name and number before they reach the page. A page gets its book through a handle, loads it, and
 * after each accepted change shows the list that change returned, filtered by the current search.
 * Changes finish asynchronously, so a test starts one, waits until the page is no longer busy, and
 * then compares the rows, the state, the messages shown and sometimes the file. Further
 * ContactBook objects on the same extension play other writers or read back what was stored.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "contact_book.h"
#include "contact_book_handle.h"
#include "contact_form_controller.h"
#include "contacts_controller.h"
#include "screen_texts.h"
#include "tab_fixture.h"

namespace zov {
namespace {

using test::WaitUntil;

// The page's handle and every extra ContactBook use this one extension, which is what makes them
// work on the same file.
const QString kExtension = QStringLiteral("1001");
const QString kNotUpdated = QString::fromUtf8(texts::kContactsNotUpdated);

// The contacts page over the extension's real contact file.
class ContactsTabTest : public test::TabTest {
protected:
    // Contacts written before the page opens, as another window would.
    QList<Contact> seed(const QList<QPair<QString, QString>>& contacts) {
        // Each save is awaited before the next begins, and the result is the list returned by the
        // last save that succeeded. An empty input writes nothing and gives an empty list.
        ContactBook writer(kExtension);
        QList<Contact> list;
        for (const auto& [name, number] : contacts) {
            const auto saved = test::await(writer.save(std::nullopt, name, number));
            EXPECT_TRUE(saved && saved->ok());
            if (saved && saved->ok()) list = saved->value();
        }
        return list;
    }

    // Opens a page on the book and waits for its first list.
    std::unique_ptr<ContactsController> openPage() {
        auto page = std::make_unique<ContactsController>();
        page->setContactBook(&handle_);
        // Any state but Loading ends the wait, a failed load included, so the caller has to check
        // which state it got.
        EXPECT_TRUE(WaitUntil([&] { return page->state() != ContactsController::Loading; }));
        return page;
    }

    static QStringList names(const ContactsController& page) {
        QStringList out;
        for (const QVariant& row : page.contacts()) out << row.toMap().value("name").toString();
        return out;
    }

    // Looks only at the rows the page shows now, so a contact hidden by a search is not found. An
    // unknown name gives an empty id, which save() takes as a new contact, not as an edit.
    static QString idOf(const ContactsController& page, const QString& name) {
        for (const QVariant& row : page.contacts()) {
            if (row.toMap().value("name") == name) return row.toMap().value("id").toString();
        }
        return {};
    }

    // What the file holds now, read afresh.
    QStringList namesOnFile() {
        // A new book object reads the file itself, so the answer does not depend on what the page
        // holds. A failed load gives an empty list, which fails a comparison with expected names.
        ContactBook reader(kExtension);
        const auto loaded = test::await(reader.load());
        QStringList out;
        if (loaded && loaded->ok()) {
            for (const Contact& contact : loaded->value()) out << contact.name;
        }
        return out;
    }

    // ASSERT_TRUE needs a function returning void, and on a timeout it leaves just this helper:
    // the calling test goes on to its own checks.
    static void waitIdle(const ContactsController& page) {
        ASSERT_TRUE(WaitUntil([&] { return !page.busy(); }));
    }

    // Declared before handle_, whose initializer takes its address. Members are destroyed in
    // reverse order, so the handle goes first.
    QObject home_;
    ContactBookHandle handle_{kExtension, &home_};
};

TEST_F(ContactsTabTest, FirstContactReplacesTheEmptyListWithoutASpinner) {
    auto page = openPage();
    EXPECT_EQ(page->state(), ContactsController::Empty);

    // Connected after the first load, so the list records just what the save causes. A single
    // Listed entry shows that the page went from Empty straight to the list, without passing
    // through Loading.
    QList<ContactsController::State> states;
    QObject::connect(page.get(), &ContactsController::contactsChanged,
                     [&] { states << page->state(); });
    QSignalSpy busy(page.get(), &ContactsController::busyChanged);
    page->save(QString(), QStringLiteral("  Ana  "), QStringLiteral("1002"));
    EXPECT_TRUE(page->busy());
    waitIdle(*page);

    EXPECT_EQ(states, QList{ContactsController::Listed});
    // One change to busy when the save starts and one back when it ends.
    EXPECT_EQ(busy.size(), 2);
    ASSERT_EQ(page->contacts().size(), 1);
    const QVariantMap ana = page->contacts().first().toMap();
    EXPECT_EQ(ana.value("name"), "Ana") << "saved trimmed";
    EXPECT_EQ(ana.value("number"), "1002");
    EXPECT_FALSE(ana.value("id").toString().isEmpty());
    EXPECT_EQ(namesOnFile(), QStringList{"Ana"});
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ContactsTabTest, EditAndDeleteShowTheListTheBookReturns) {
    // Written out of order and in mixed case on purpose: a plain character comparison would put
    // "bruno" after "Carla".
    seed({{"bruno", "1003"}, {"Carla", "1004"}, {"Ana", "1002"}});
    auto page = openPage();
    ASSERT_EQ(names(*page), (QStringList{"Ana", "bruno", "Carla"}));

    // The new name moves the row from last to first, and the number shows that * and # are
    // accepted.
    page->save(idOf(*page, "Carla"), QStringLiteral("Aline"), QStringLiteral("*1004#"));
    waitIdle(*page);
    EXPECT_EQ(names(*page), (QStringList{"Aline", "Ana", "bruno"})) << "name order, case ignored";

    page->remove(idOf(*page, "Ana"));
    waitIdle(*page);
    EXPECT_EQ(names(*page), (QStringList{"Aline", "bruno"}));
    EXPECT_EQ(namesOnFile(), (QStringList{"Aline", "bruno"}));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ContactsTabTest, RefusedChangesKeepTheListAndSayTheContactsWereNotUpdated) {
    const QList<Contact> seeded = seed({{"Ana", "1002"}, {"Bruno", "1003"}});
    // The first case needs Bruno on file, so both saves must have gone through.
    ASSERT_EQ(seeded.size(), 2);
    const struct {
        const char* what;
        std::function<void(ContactsController&)> change;
    } cases[] = {
        {"edit of a contact another writer removed",
         [](ContactsController& page) {
             // The id is taken while the page still shows Bruno. The other book then removes him
             // from the file, so the page saves with an id the file no longer has, and its own
             // list must still keep the row.
             const QString id = idOf(page, "Bruno");
             ContactBook other(kExtension);
             ASSERT_TRUE(test::await(other.remove(id)).value().ok());
             page.save(id, QStringLiteral("Bruno Silva"), QStringLiteral("1003"));
         }},
        {"number the book does not accept",
         [](ContactsController& page) {
             page.save(QString(), QStringLiteral("Carla"), QStringLiteral("12a"));
         }},
        {"name of blanks only",
         [](ContactsController& page) {
             page.save(QString(), QStringLiteral("   "), QStringLiteral("1004"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own page on the file as the case before left it. After the first
        // case Bruno is gone, so the later two start from Ana alone.
        auto page = openPage();
        const QVariantList shown = page->contacts();
        ASSERT_FALSE(shown.isEmpty());
        messages_.clear();

        c.change(*page);
        waitIdle(*page);
        EXPECT_EQ(messages_, QStringList{kNotUpdated});
        EXPECT_EQ(page->contacts(), shown);
        EXPECT_EQ(page->state(), ContactsController::Listed);
    }
}

TEST_F(ContactsTabTest, ASecondChangeIsRefusedWhileOneRuns) {
    auto page = openPage();
    // Nothing is waited for between the two calls, so the second arrives while the first is still
    // running. The refused one returns false without calling its function.
    EXPECT_TRUE(page->change([](const ContactBook& book) {
        return book.save(std::nullopt, QStringLiteral("Ana"), QStringLiteral("1002"));
    }));
    bool secondRan = false;
    EXPECT_FALSE(page->change([&](const ContactBook& book) {
        secondRan = true;
        return book.save(std::nullopt, QStringLiteral("Bruno"), QStringLiteral("1003"));
    }));
    page->remove(QStringLiteral("qualquer"));
    EXPECT_FALSE(secondRan) << "a refused change must not touch the book";
    waitIdle(*page);
    EXPECT_EQ(names(*page), QStringList{"Ana"});
    EXPECT_EQ(namesOnFile(), QStringList{"Ana"});

    // Once the first one is over the next goes through.
    page->save(QString(), QStringLiteral("Bruno"), QStringLiteral("1003"));
    waitIdle(*page);
    EXPECT_EQ(names(*page), (QStringList{"Ana", "Bruno"}));
}

TEST_F(ContactsTabTest, UnreadableFileFailsTheLoadAndASuccessfulChangeReplacesTheError) {
    ContactBook book(kExtension);
    // Opening a QFile for writing does not create folders, and no contact has been saved in this
    // test yet.
    ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
    QFile file(book.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // JSON that breaks off after a key, so it cannot be parsed.
    file.write("[{\"id\":");
    file.close();

    auto page = openPage();
    EXPECT_EQ(page->state(), ContactsController::Failed);
    EXPECT_TRUE(page->contacts().isEmpty());

    // Repair the file the way another program would, then add through the page.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A valid list without contacts. The page is not reopened: the save itself has to read the
    // repaired file and take the page from Failed to Listed.
    file.write("[]");
    file.close();
    page->save(QString(), QStringLiteral("Ana"), QStringLiteral("1002"));
    waitIdle(*page);
    EXPECT_EQ(page->state(), ContactsController::Listed);
    EXPECT_EQ(names(*page), QStringList{"Ana"});
}

TEST_F(ContactsTabTest, AnswersForADroppedPageAreIgnored) {
    auto page = openPage();
    // The number has letters, which the book refuses, so a page still alive would show a message.
    page->save(QString(), QStringLiteral("Ana"), QStringLiteral("letras"));
    page.reset();
    // Gives the late answer its chance to arrive. Without this the check below could pass merely
    // because nothing had been delivered yet.
    test::DrainPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ContactsTabTest, TheSearchKeepsTheContactsItFindsAndSaysWhenItFindsNone) {
    seed({{"João Silva", "+551134567890"}, {"Conceição", "1002"}, {"Bruno", "1003"}});
    auto page = openPage();
    QSignalSpy changed(page.get(), &ContactsController::contactsChanged);
    // Case and accents are ignored, and digits match anywhere in the number: 113456 lies inside
    // 551134567890, and (11) 3456-7890 is compared as 1134567890. With several words one contact
    // must match them all, so "bruno 1002" finds nobody although each word alone would find
    // someone.
    const struct {
        const char* typed;
        QStringList names;
        ContactsController::State state;
    } searches[] = {
        {"joao", {"João Silva"}, ContactsController::Listed},
        {"CONCEICAO", {"Conceição"}, ContactsController::Listed},
        {"113456", {"João Silva"}, ContactsController::Listed},
        {"(11) 3456-7890", {"João Silva"}, ContactsController::Listed},
        {"100", {"Bruno", "Conceição"}, ContactsController::Listed},
        {"bruno 1003", {"Bruno"}, ContactsController::Listed},
        {"bruno 1002", {}, ContactsController::NoMatch},
        {"pedro", {}, ContactsController::NoMatch},
        {"", {"Bruno", "Conceição", "João Silva"}, ContactsController::Listed},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.typed);
        changed.clear();
        page->setSearchText(QString::fromUtf8(s.typed));
        // One signal for each new text, even from "bruno 1002" to "pedro", where the rows stay
        // empty.
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(page->searchText(), QString::fromUtf8(s.typed));
        EXPECT_EQ(names(*page), s.names);
        EXPECT_EQ(page->state(), s.state);
    }
    changed.clear();
    page->setSearchText(QString());
    EXPECT_EQ(changed.size(), 0) << "the same search again redraws nothing";
}

TEST_F(ContactsTabTest, ChangesUnderASearchShowTheNewListThroughIt) {
    seed({{"Bruno", "1003"}, {"Ana", "1002"}});
    auto page = openPage();
    page->setSearchText(QStringLiteral("bru"));
    ASSERT_EQ(names(*page), QStringList{"Bruno"});

    page->save(QString(), QStringLiteral("Bruna"), QStringLiteral("1004"));
    waitIdle(*page);
    EXPECT_EQ(names(*page), (QStringList{"Bruna", "Bruno"}));
    page->save(QString(), QStringLiteral("Carla"), QStringLiteral("1005"));
    waitIdle(*page);
    EXPECT_EQ(names(*page), (QStringList{"Bruna", "Bruno"})) << "saved, but not what is searched";
    EXPECT_EQ(namesOnFile(), (QStringList{"Ana", "Bruna", "Bruno", "Carla"}));

    // The ids come from the filtered rows. Each removal is waited for, since a second change
    // during the first would be refused.
    page->remove(idOf(*page, "Bruna"));
    waitIdle(*page);
    page->remove(idOf(*page, "Bruno"));
    waitIdle(*page);
    // Ana and Carla are still in the book, so the state is NoMatch and not Empty.
    EXPECT_EQ(page->state(), ContactsController::NoMatch);
    EXPECT_EQ(page->searchText(), "bru");
    page->setSearchText(QString());
    EXPECT_EQ(names(*page), (QStringList{"Ana", "Carla"}));
}

TEST_F(ContactsTabTest, AnEmptyBookStaysEmptyWhateverIsSearched) {
    auto page = openPage();
    page->setSearchText(QStringLiteral("ana"));
    EXPECT_EQ(page->state(), ContactsController::Empty) << "nothing to find is not no result";
    EXPECT_TRUE(page->contacts().isEmpty());
}

TEST(ContactFormTest, SubmitChecksBothFieldsAndGivesTheTrimmedNameWithTheNumberAsTyped) {
    const struct {
        const char* name;
        const char* number;
        const char* nameError;
        const char* numberError;
    } cases[] = {
        {" Ana ", "+55*11#", "", ""},
        {"", "1002", "Informe o nome.", ""},
        {" \t ", "1002", "Informe o nome.", ""},
        {"Ana", "", "", "Informe o número."},
        {"  ", "", "Informe o nome.", "Informe o número."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.number);
        ContactFormController form;
        QSignalSpy submitted(&form, &ContactFormController::submitted);
        form.start(QString(), QString());
        form.setName(QString::fromUtf8(c.name));
        form.setNumber(QString::fromUtf8(c.number));
        // A row is valid when it expects no message for either field. " Ana " with +55*11# gives
        // one signal carrying the trimmed name, while a row with both fields wrong expects both
        // messages from a single submit and no signal.
        const bool valid = *c.nameError == '\0' && *c.numberError == '\0';
        EXPECT_EQ(form.submit(), valid);
        EXPECT_EQ(form.nameError(), QString::fromUtf8(c.nameError));
        EXPECT_EQ(form.numberError(), QString::fromUtf8(c.numberError));
        // Stops the test on a wrong count, because the lines below index the first signal.
        ASSERT_EQ(submitted.size(), valid ? 1 : 0);
        if (valid) {
            EXPECT_EQ(submitted[0][0].toString(), "Ana");
            EXPECT_EQ(submitted[0][1].toString(), QString::fromUtf8(c.number));
        }
    }
}

TEST(ContactFormTest, MessagesStayWhileTypingAndGoOnTheNextSubmitOrOpening) {
    ContactFormController form;
    form.start(QStringLiteral("Ana"), QStringLiteral("1002"));
    EXPECT_EQ(form.name(), "Ana") << "editing starts from the contact";
    form.setName(QString());
    EXPECT_TRUE(form.nameError().isEmpty()) << "not checked while typing";
    EXPECT_FALSE(form.submit());
    EXPECT_EQ(form.nameError(), "Informe o nome.");

    form.setName(QStringLiteral("Bia"));
    EXPECT_EQ(form.nameError(), "Informe o nome.") << "stays until the next submit";
    EXPECT_TRUE(form.submit());
    EXPECT_TRUE(form.nameError().isEmpty());

    // Brings the message back first, so that start() has something to clear.
    form.setName(QString());
    EXPECT_FALSE(form.submit());
    form.start(QString(), QString());
    EXPECT_TRUE(form.nameError().isEmpty()) << "a new opening starts clean";
}

}  // namespace
}  // namespace zov
