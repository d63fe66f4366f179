#include "contact_book.h"
#include "store_test_support.h"
#include "store_texts.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zov {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

QStringList names(const ContactsResult& result) {
    QStringList out;
    if (result.ok()) {
        for (const Contact& contact : result.value()) out << contact.name;
    }
    return out;
}

ino_t inode(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_ino;
}

class ContactBookTest : public test::StoreTest {
protected:
    void writeContacts(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
        writeBytes(book_.file(), bytes);
    }

    // The file is untouched, and no half-made replacement is lying around.
    void expectFileUnchanged(const QByteArray& before) {
        EXPECT_EQ(readBytes(book_.file()), before);
        EXPECT_FALSE(test::exists(book_.file() + ".new"));
    }

    ContactBook book_{QStringLiteral("1001")};
};

TEST_F(ContactBookTest, LoadWithoutFileIsEmptyAndCreatesNothing) {
    const ContactsResult loaded = await(book_.load());
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.value().isEmpty());
    EXPECT_FALSE(test::exists(root_.filePath(QStringLiteral("ZOV Zivez"))));
}

TEST_F(ContactBookTest, SaveWritesTrimmedContactWithNewId) {
    const ContactsResult saved =
        await(book_.save(std::nullopt, QStringLiteral("  Ana \t"), QStringLiteral(" *12# ")));
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    ASSERT_EQ(saved.value().size(), 1);
    const Contact& contact = saved.value().first();
    EXPECT_EQ(contact.name, "Ana");
    EXPECT_EQ(contact.number, "*12#");
    EXPECT_EQ(contact.id.size(), 24);
    EXPECT_TRUE(contact.id.endsWith(QLatin1String("==")));
    EXPECT_EQ(
        QByteArray::fromBase64(contact.id.toLatin1(), QByteArray::Base64UrlEncoding |
                                                          QByteArray::AbortOnBase64DecodingErrors)
            .size(),
        16);
    EXPECT_EQ(readBytes(book_.file()),
              R"([{"id":")" + contact.id.toLatin1() + R"(","name":"Ana","number":"*12#"}])");
    EXPECT_EQ(await(book_.load()).value(), saved.value());
}

TEST_F(ContactBookTest, NewIdsDiffer) {
    ASSERT_TRUE(await(book_.save(std::nullopt, "Ana", "1")).ok());
    const ContactsResult both = await(book_.save(std::nullopt, "Ana", "1"));
    ASSERT_TRUE(both.ok());
    ASSERT_EQ(both.value().size(), 2);
    EXPECT_NE(both.value()[0].id, both.value()[1].id);
}

TEST_F(ContactBookTest, RefusesEmptyNamesAndNumbersThatCannotBeDialed) {
    struct Case {
        const char* name;
        const char* number;
        bool accepted;
    };
    const Case cases[] = {
        {"Ana", "*12#", true},    {"Ana", "+5511987654321", true}, {"Ana", " 1001 ", true},
        {"Ana", "1001-2", false}, {"Ana", "12a", false},           {"Ana", "   ", false},
        {"Ana", "", false},       {"Ana", "10 01", false},         {"   ", "1001", false},
        {"", "1001", false},      {"Ana", "1001\n", true},         {"Ana", "(11)", false},
        {"Ana", "1İ", false},
    };
    writeContacts("[]");
    for (const Case& c : cases) {
        const QByteArray before = readBytes(book_.file());
        const ContactsResult saved = await(book_.save(std::nullopt, c.name, c.number));
        EXPECT_EQ(saved.ok(), c.accepted) << '"' << c.name << "\" \"" << c.number << '"';
        if (!c.accepted) {
            EXPECT_EQ(saved.ok() ? QString() : saved.error().message, kInvalidContactText);
            expectFileUnchanged(before);
        }
    }
}

TEST_F(ContactBookTest, RefusalTouchesNoFileAtAll) {
    const ContactsResult saved = await(book_.save(std::nullopt, "Ana", "abc"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, kInvalidContactText);
    EXPECT_FALSE(test::exists(root_.filePath(QStringLiteral("ZOV Zivez"))));
}

TEST_F(ContactBookTest, SortsByLowerCaseInCodeUnitOrder) {
    for (const char* name : {"Ágata", "bruno", "Ana", "Zé", "álvaro", "BETO"}) {
        ASSERT_TRUE(await(book_.save(std::nullopt, QString::fromUtf8(name), "1")).ok());
    }
    const QStringList expected{"Ana", "BETO", "bruno", "Zé", "Ágata", "álvaro"};
    EXPECT_EQ(names(await(book_.load())), expected);
}

TEST_F(ContactBookTest, SaveWithIdReplacesThatContactAndResorts) {
    ASSERT_TRUE(await(book_.save(std::nullopt, "Ana", "1")).ok());
    const ContactsResult two = await(book_.save(std::nullopt, "Bia", "2"));
    ASSERT_TRUE(two.ok());
    const Contact ana = two.value()[0];

    const ContactsResult edited = await(book_.save(ana.id, " Carla ", "3"));
    ASSERT_TRUE(edited.ok());
    EXPECT_EQ(names(edited), (QStringList{"Bia", "Carla"}));
    EXPECT_EQ(edited.value()[1], (Contact{ana.id, "Carla", "3"}));
    EXPECT_EQ(await(book_.load()).value(), edited.value());
}

TEST_F(ContactBookTest, UnknownIdIsNotFoundAndLeavesTheFile) {
    ASSERT_TRUE(await(book_.save(std::nullopt, "Ana", "1")).ok());
    const QByteArray before = readBytes(book_.file());

    const ContactsResult saved =
        await(book_.save(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), "Bia", "2"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, kContactNotFoundText);
    expectFileUnchanged(before);
}

TEST_F(ContactBookTest, UnknownIdOnABookWithoutFileCreatesNoContactFile) {
    const ContactsResult saved = await(book_.save(QStringLiteral("x"), "Bia", "2"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, kContactNotFoundText);
    EXPECT_FALSE(test::exists(book_.file()));
    EXPECT_FALSE(test::exists(book_.file() + ".new"));
}

TEST_F(ContactBookTest, RemoveDeletesEveryContactWithTheId) {
    writeContacts(
        R"([{"id":"dup","name":"Ana","number":"1"},{"id":"other","name":"Bia","number":"2"},)"
        R"({"id":"dup","name":"Caio","number":"3"}])");
    const ContactsResult removed = await(book_.remove(QStringLiteral("dup")));
    EXPECT_EQ(names(removed), QStringList{"Bia"});
    EXPECT_EQ(readBytes(book_.file()), R"([{"id":"other","name":"Bia","number":"2"}])");
}

TEST_F(ContactBookTest, RemoveOfUnknownIdRewritesTheSameList) {
    // Unsorted, with an extra member: the rewrite sorts and drops it.
    writeContacts(
        R"([{"id":"2","name":"bia","number":"2","extra":true},{"id":"1","name":"Ana","number":"1"}])");
    const ino_t before = inode(book_.file());

    const ContactsResult removed = await(book_.remove(QStringLiteral("unknown")));
    EXPECT_EQ(names(removed), (QStringList{"Ana", "bia"}));
    EXPECT_NE(inode(book_.file()), before) << "the file must have been replaced";
    EXPECT_EQ(readBytes(book_.file()),
              R"([{"id":"1","name":"Ana","number":"1"},{"id":"2","name":"bia","number":"2"}])");
}

TEST_F(ContactBookTest, RemoveWithoutFileCreatesAnEmptyList) {
    const ContactsResult removed = await(book_.remove(QStringLiteral("x")));
    ASSERT_TRUE(removed.ok());
    EXPECT_TRUE(removed.value().isEmpty());
    EXPECT_EQ(readBytes(book_.file()), "[]");
}

TEST_F(ContactBookTest, WritesTextsEscapedAndUnchangedOtherwise) {
    ASSERT_TRUE(await(book_.save(std::nullopt, QStringLiteral("José \"Zé\" \\ 😀"), "1")).ok());
    const QByteArray written = readBytes(book_.file());
    EXPECT_TRUE(
        written.contains(",\"name\":\"Jos\xc3\xa9 \\\"Z\xc3\xa9\\\" \\\\ \xf0\x9f\x98\x80\","))
        << written.toStdString();
    EXPECT_EQ(names(await(book_.load())), QStringList{QStringLiteral("José \"Zé\" \\ 😀")});
}

TEST_F(ContactBookTest, MalformedFileFailsLoadAndEveryChangeWithoutWriting) {
    const QByteArray files[] = {
        R"({"id":"1","name":"Ana","number":"1"})",
        R"([{"id":"1","name":"Ana","number":"1"},)",
        R"([{"id":"1","name":"Ana"}])",
        R"([{"id":1,"name":"Ana","number":"1"}])",
        R"([["1","Ana","1"]])",
        R"([{"id":"1","name":"Ana","number":"1"},"x"])",
        "[{\"id\":\"1\",\"name\":\"\xff\",\"number\":\"1\"}]",
        "",
    };
    for (const QByteArray& content : files) {
        SCOPED_TRACE(content.toStdString());
        writeContacts(content);
        EXPECT_FALSE(await(book_.load()).ok());
        EXPECT_FALSE(await(book_.save(std::nullopt, "Ana", "1")).ok());
        EXPECT_FALSE(await(book_.remove(QStringLiteral("1"))).ok());
        expectFileUnchanged(content);
    }
}

TEST_F(ContactBookTest, LoadAcceptsAnyTextsInFileOrder) {
    writeContacts(
        R"([{"id":"","name":"zé","number":"not a number"},{"number":"1","name":"","id":"x","more":[]}])");
    const ContactsResult loaded = await(book_.load());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value(),
              (QList<Contact>{{"", QStringLiteral("zé"), "not a number"}, {"x", "", "1"}}));
}

TEST_F(ContactBookTest, ChangesStartedTogetherAreAllKept) {
    constexpr int kCount = 12;
    QList<QFuture<ContactsResult>> saves;
    for (int i = 0; i < kCount; ++i) {
        saves << book_.save(std::nullopt, QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')),
                            "1");
    }
    for (const auto& save : saves) EXPECT_TRUE(await(save).ok());

    QStringList expected;
    for (int i = 0; i < kCount; ++i)
        expected << QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(names(await(book_.load())), expected);
}

TEST_F(ContactBookTest, WaitsForAnotherHoldersLockWithoutBlockingTheEventLoop) {
    ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
    const QString lockFile = book_.file() + ".lock";
    std::optional<test::HeldLock> held(std::in_place, lockFile);

    const QFuture<ContactsResult> saved = book_.save(std::nullopt, "Ana", "1");
    ASSERT_TRUE(test::waitUntilBlockedOnLock(lockFile));
    EXPECT_FALSE(saved.isFinished());
    EXPECT_FALSE(test::exists(book_.file()));

    held.reset();
    EXPECT_EQ(names(await(saved)), QStringList{"Ana"});
    EXPECT_EQ(readBytes(lockFile), QByteArray()) << "the lock file is never written";
}

}  // namespace
}  // namespace zov
