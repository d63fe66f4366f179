#include "call_history.h"
#include "contact_book.h"
#include "store_test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zov {
namespace {

using test::await;
using test::ScopedEnv;

using Env = std::optional<QByteArray>;
const Env kUnset = std::nullopt;

struct FolderCase {
    const char* name;
    Env localAppData;
    Env xdgDataHome;
    Env home;
    const char* base;
};

TEST(StoreLocationTest, BaseFolderFollowsTheEnvironment) {
    const FolderCase cases[] = {
        {"LOCALAPPDATA first", "/local/app", "/xdg", "/home/u", "/local/app"},
        {"empty LOCALAPPDATA counts as unset", "", "/xdg", "/home/u", "/xdg"},
        {"unset LOCALAPPDATA", kUnset, "/xdg", "/home/u", "/xdg"},
        {"no XDG_DATA_HOME", kUnset, kUnset, "/home/u", "/home/u/.local/share"},
        {"empty XDG_DATA_HOME", "", "", "/home/u", "/home/u/.local/share"},
        {"relative XDG_DATA_HOME ignored", "", "data", "/home/u", "/home/u/.local/share"},
        {"nothing else: temporary folder", "", kUnset, kUnset, nullptr},
        {"empty HOME: temporary folder", kUnset, "", "", nullptr},
    };
    // Qt names the temporary folder only when it exists.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(temporary.path()));
    for (const FolderCase& c : cases) {
        const ScopedEnv localAppData("LOCALAPPDATA", c.localAppData);
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        const ScopedEnv home("HOME", c.home);
        const QString base = c.base ? QString::fromUtf8(c.base) : temporary.path();
        EXPECT_EQ(CallHistory(QStringLiteral("1001")).file(),
                  base + "/ZOV Zivez/history/MTAwMQ==.jsonl")
            << c.name;
        EXPECT_EQ(ContactBook(QStringLiteral("1001")).file(),
                  base + "/ZOV Zivez/contacts/MTAwMQ==.json")
            << c.name;
    }
}

TEST(StoreLocationTest, FileNameIsBase64UrlOfTheUtf8Extension) {
    const ScopedEnv localAppData("LOCALAPPDATA", "/l");
    const struct {
        const char* extension;
        const char* stem;
    } cases[] = {
        {"1001", "MTAwMQ=="}, {"é>?", "w6k-Pw=="},
        {"ÿÿ", "w7_Dvw=="},   {"ramal-ção", "cmFtYWwtw6fDo28="},
        {"Zé", "WsOp"},
    };
    for (const auto& c : cases) {
        const QString extension = QString::fromUtf8(c.extension);
        const QString stem = QString::fromLatin1(c.stem);
        EXPECT_EQ(CallHistory(extension).file(), "/l/ZOV Zivez/history/" + stem + ".jsonl");
        EXPECT_EQ(ContactBook(extension).file(), "/l/ZOV Zivez/contacts/" + stem + ".json");
    }
}

class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(StoreLocationTest, FilesAndCreatedFoldersAreTheUsersOnly) {
    const UmaskGuard umask(022);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Missing levels above the stores' own folders are created too.
    const QString base = root.filePath(QStringLiteral("missing/share"));
    const ScopedEnv localAppData("LOCALAPPDATA", QFile::encodeName(base));

    CallHistory history(QStringLiteral("1001"));
    ContactBook book(QStringLiteral("1001"));
    const CallRecord record{QStringLiteral("p"), true, true, QDateTime::currentDateTime(),
                            std::chrono::seconds(1)};
    ASSERT_TRUE(await(history.add(record)).ok());
    // A temporary file left behind with a looser mode must not pass it on.
    ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
    test::writeBytes(book.file() + ".new", "left over");
    ASSERT_EQ(::chmod(QFile::encodeName(book.file() + ".new").constData(), 0644), 0);
    ASSERT_TRUE(await(book.save(std::nullopt, "Ana", "1")).ok());

    for (const QString& folder : {root.filePath(QStringLiteral("missing")), base,
                                  base + "/ZOV Zivez", CallHistory::defaultDirectory()}) {
        EXPECT_EQ(test::mode(folder), 0700u) << folder.toStdString();
    }
    for (const QString& file : {history.file(), book.file(), book.file() + ".lock"}) {
        EXPECT_EQ(test::mode(file), 0600u) << file.toStdString();
    }
}

}  // namespace
}  // namespace zov
