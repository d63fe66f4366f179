#include "call_history.h"
#include "contact_book.h"
#include "store_test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
        // Qt calls a path starting with ':' absolute (a resource); on disk it is not.
        {"resource-like XDG_DATA_HOME ignored", "", ":/data", "/home/u", "/home/u/.local/share"},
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

// With no data folder, the stores fall back to the shared temporary folder,
// where another user may have been first. Run as root, the test can plant as
// that other user (uid 65534, "nobody"); otherwise those cases are skipped.
class PlantedFallbackTest : public ::testing::Test {
protected:
    static constexpr uid_t kOtherUser = 65534;
    // "users" on Debian: a group of its own, not root's.
    static constexpr gid_t kOtherGroup = 100;

    void SetUp() override {
        ASSERT_TRUE(temporary_.isValid());
        ASSERT_TRUE(victim_.isValid());
        base_ = temporary_.filePath(QStringLiteral("ZOV Zivez"));
    }

    static bool canPlantAsAnotherUser() { return ::geteuid() == 0; }

    // Every store operation fails, and nothing reaches the victim's folder.
    void expectRefused(const char* what) {
        CallHistory history(QStringLiteral("1001"));
        ContactBook book(QStringLiteral("1001"));
        ASSERT_TRUE(history.file().startsWith(base_)) << "the fallback is in use";
        EXPECT_FALSE(await(history.add(record_)).ok()) << what;
        EXPECT_FALSE(await(history.load()).ok()) << what;
        EXPECT_FALSE(await(book.save(std::nullopt, "Ana", "1")).ok()) << what;
        EXPECT_FALSE(await(book.load()).ok()) << what;
        EXPECT_EQ(
            QDir(victim_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList())
            << what;
    }

    QTemporaryDir temporary_;
    QTemporaryDir victim_;
    QString base_;
    const ScopedEnv tmp_{"TMPDIR", QFile::encodeName(temporary_.path())};
    const ScopedEnv localAppData_{"LOCALAPPDATA", QByteArray()};
    const ScopedEnv xdg_{"XDG_DATA_HOME", kUnset};
    const ScopedEnv home_{"HOME", kUnset};
    const CallRecord record_{QStringLiteral("p"), true, true, QDateTime::currentDateTime(),
                             std::chrono::seconds(1)};
};

TEST_F(PlantedFallbackTest, AFolderOnlyThisUserOwnsIsCreatedAndUsed) {
    CallHistory history(QStringLiteral("1001"));
    ASSERT_TRUE(await(history.add(record_)).ok());
    EXPECT_EQ(test::mode(base_), 0700u);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(base_).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(PlantedFallbackTest, AFolderEveryoneMayChangeIsRefused) {
    ASSERT_TRUE(QDir().mkpath(base_ + "/history"));
    ASSERT_EQ(::chmod(QFile::encodeName(base_).constData(), 0777), 0);
    expectRefused("world-writable folder");
}

// A folder its group may change is safe only when that group is the user's
// own (a private group, as systems with a group-writable umask give each
// user); any other group may hold other users.
TEST_F(PlantedFallbackTest, AFolderAnotherGroupMayChangeIsRefused) {
    if (!canPlantAsAnotherUser()) GTEST_SKIP() << "needs root to plant as another group";
    ASSERT_TRUE(QDir().mkpath(base_ + "/history"));
    const QByteArray folder = QFile::encodeName(base_);
    ASSERT_EQ(::chmod(folder.constData(), 0770), 0);
    ASSERT_EQ(::chown(folder.constData(), ::geteuid(), kOtherGroup), 0);
    expectRefused("folder another group may change");

    // The same, sticky: the group may add names but not replace ours.
    ASSERT_EQ(::chmod(folder.constData(), 01770), 0);
    EXPECT_TRUE(await(CallHistory(QStringLiteral("1001")).add(record_)).ok());

    // Group-writable, but the group is the user's own.
    ASSERT_EQ(::chmod(folder.constData(), 0770), 0);
    ASSERT_EQ(::chown(folder.constData(), ::geteuid(), ::getegid()), 0);
    EXPECT_TRUE(await(CallHistory(QStringLiteral("1001")).add(record_)).ok());
}

TEST_F(PlantedFallbackTest, AFolderAnotherUserOwnsIsRefused) {
    if (!canPlantAsAnotherUser()) GTEST_SKIP() << "needs root to plant as another user";
    ASSERT_TRUE(QDir().mkpath(base_));
    ASSERT_EQ(::chown(QFile::encodeName(base_).constData(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(base_).constData(), 0700), 0);
    expectRefused("folder of another user");
}

TEST_F(PlantedFallbackTest, ALinkAnotherUserPlantedIsRefused) {
    if (!canPlantAsAnotherUser()) GTEST_SKIP() << "needs root to plant as another user";
    const QByteArray link = QFile::encodeName(base_);
    ASSERT_EQ(::symlink(QFile::encodeName(victim_.path()).constData(), link.constData()), 0);
    ASSERT_EQ(::lchown(link.constData(), kOtherUser, kOtherUser), 0);
    expectRefused("link of another user");
}

TEST_F(PlantedFallbackTest, LinksInPlaceOfTheFilesAreNeverFollowed) {
    CallHistory history(QStringLiteral("1001"));
    ContactBook book(QStringLiteral("1001"));
    ASSERT_TRUE(QDir().mkpath(CallHistory::defaultDirectory()));
    ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
    const QString target = victim_.filePath(QStringLiteral("target"));
    test::writeBytes(target, "victim's own");
    for (const QString& name : {history.file(), book.file() + ".new"}) {
        ASSERT_TRUE(QFile::link(target, name)) << name.toStdString();
    }
    EXPECT_FALSE(await(history.add(record_)).ok());
    EXPECT_FALSE(await(history.load()).ok());
    EXPECT_FALSE(await(book.save(std::nullopt, "Ana", "1")).ok());
    EXPECT_EQ(test::readBytes(target), "victim's own");

    ASSERT_TRUE(QFile::remove(book.file() + ".new"));
    ASSERT_TRUE(QFile::link(target, book.file()));
    EXPECT_FALSE(await(book.load()).ok());
    EXPECT_EQ(test::readBytes(target), "victim's own");
}

}  // namespace
}  // namespace zov
