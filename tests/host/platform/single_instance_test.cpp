// Two and more real processes of single_instance_helper competing for the
// single-instance lock of one user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Starts real helper processes under a prepared environment and judges from the lines they print
// and their exit codes which one holds the instance and which one hands over to it. Most tests
// read "first" from one process before starting its rival, so the outcome does not depend on which
// process is quicker. The fixture prepares the environment and works out the folder where the lock
// is expected, and its tests run both with a runtime folder and with the temporary fallback. The
// last test builds its own environments, in which a start must fail.
constexpr int kDeadlineMs = 15000;
// The display of the tests' starts, as the names of the lock and the socket
// carry it.
constexpr char kDisplay[] = ":7";
// The colon of kDisplay becomes an underscore here, so the two must change together. For user id
// 1000 this gives "ZOV.Zivez.Windows.user-1000.display-_7".
const std::string kInstance =
    "ZOV.Zivez.Windows.user-" + std::to_string(::getuid()) + ".display-_7";
const std::string kLockFile = kInstance + ".lock";
const std::string kSocketFile = kInstance + ".socket";

class Helper {
public:
    explicit Helper(const QProcessEnvironment& environment, const QStringList& arguments = {}) {
        process_.setProcessEnvironment(environment);
        // Errors go straight to the test's own error output, so NextLine reads only what the
        // helper writes to standard output.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(ZOV_SINGLE_INSTANCE_HELPER), arguments);
    }
    // Also runs when a failed ASSERT leaves a test early, so no helper outlives its test. Helpers
    // are locals of the test body and therefore end before the fixture removes its scratch folder.
    ~Helper() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kDeadlineMs);
        }
    }

    // Waits for the next line of output, up to the deadline.
    std::string NextLine() {
        QDeadlineTimer deadline(kDeadlineMs);
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(int(deadline.remainingTime()))) return "<none>";
        }
        return process_.readLine().trimmed().toStdString();
    }

    // The exit code, or -1 when it did not end normally in time.
    int ExitCode() {
        if (!process_.waitForFinished(kDeadlineMs) ||
            process_.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process_.exitCode();
    }

    // The kill signal cannot be caught, so the helper gets no chance to clean up. Waiting
    // afterwards makes sure the process is gone before the next start looks at its lock.
    void Crash() {
        process_.kill();
        process_.waitForFinished(kDeadlineMs);
    }

    // The end of its input is what makes a helper leave cleanly; call ExitCode afterwards to wait
    // for it.
    void CloseInput() { process_.closeWriteChannel(); }

private:
    QProcess process_;
};

struct Setting {
    const char* name;
    bool runtimeFolderSet;
};

class SingleInstanceTest : public testing::TestWithParam<Setting> {
protected:
    void SetUp() override {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("DISPLAY", kDisplay);
        // An inherited Wayland display must not influence the instance name, which the tests
        // expect to follow from kDisplay.
        environment_.remove("WAYLAND_DISPLAY");
        const fs::path temporary = scratch_.Path() / "tmp";
        fs::create_directory(temporary);
        environment_.insert("TMPDIR", QString::fromStdString(temporary.string()));
        if (GetParam().runtimeFolderSet) {
            folder_ = scratch_.Path() / "runtime";
            fs::create_directory(folder_);
            // A new folder gets its mode from the umask, often 0755; a runtime folder has to
            // belong to its owner alone, 0700.
            fs::permissions(folder_, fs::perms::owner_all);
            environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder_.string()));
        } else {
            // Only the path is worked out here. The folder is not created, so the first helper has
            // to do that itself.
            folder_ = temporary / ("zov-zivez-" + std::to_string(::getuid()));
            environment_.remove("XDG_RUNTIME_DIR");
        }
    }

    // The helper takes the environment as it is at this call, so a test may change environment_
    // between two starts.
    std::unique_ptr<Helper> Start(const QStringList& arguments = {}) {
        return std::make_unique<Helper>(environment_, arguments);
    }

    ScratchFolder scratch_;
    QProcessEnvironment environment_;
    fs::path folder_;
};

TEST_P(SingleInstanceTest, LaterStartsHandOverToTheRunningInstance) {
    auto first = Start();
    ASSERT_EQ(first->NextLine(), "first");

    // The second round shows that the running instance goes on answering after its first
    // hand-over.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto second = Start();
        EXPECT_EQ(second->NextLine(), "handed-over");
        EXPECT_EQ(second->ExitCode(), 0);
        EXPECT_EQ(first->NextLine(), "activated");
    }
}

// A click-to-call start hands its address over; one that could smuggle a
// second message line, or is over the bound, is not sent at all.
TEST_P(SingleInstanceTest, AHandOverCarriesItsAddress) {
    auto first = Start();
    ASSERT_EQ(first->NextLine(), "first");

    auto clicked = Start({QStringLiteral("tel:+55 11 3456-7890")});
    EXPECT_EQ(clicked->NextLine(), "handed-over");
    EXPECT_EQ(first->NextLine(), "activated tel:+55 11 3456-7890");

    // The first text would put a second message on a line of its own; the other is refused for its
    // 1025 characters.
    for (const QString& refused :
         {QStringLiteral("1002\nZOV.Zivez.Activate 1003"), QString(1025, QLatin1Char('1'))}) {
        auto second = Start({refused});
        EXPECT_EQ(second->NextLine(), "not-handed-over");
        EXPECT_EQ(second->ExitCode(), 3);
    }
    // This start serves as a marker: lines are read in order, so an activation from a refused
    // start would show up before this one's.
    auto plain = Start();
    EXPECT_EQ(plain->NextLine(), "handed-over");
    EXPECT_EQ(first->NextLine(), "activated") << "nothing of the refused ones arrived first";
}

TEST_P(SingleInstanceTest, CrashedInstanceDoesNotBlockTheNextStart) {
    auto crashed = Start();
    ASSERT_EQ(crashed->NextLine(), "first");
    crashed->Crash();
    ASSERT_TRUE(fs::exists(folder_ / kLockFile)) << "the crash left no lock to test";

    auto next = Start();
    ASSERT_EQ(next->NextLine(), "first");
    // Holding the lock is not enough: the new instance must also be reachable by later starts
    // after the crash.
    auto second = Start();
    EXPECT_EQ(second->NextLine(), "handed-over");
    EXPECT_EQ(next->NextLine(), "activated");
}

TEST_P(SingleInstanceTest, LongRunningInstanceKeepsItsLock) {
    auto first = Start();
    ASSERT_EQ(first->NextLine(), "first");
    const fs::path lock = folder_ / kLockFile;
    // The holder is alive but its lock file now looks a day old, so a lock judged by age alone
    // would be taken from it.
    fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::hours(24));

    auto second = Start();
    EXPECT_EQ(second->NextLine(), "handed-over");
    EXPECT_EQ(first->NextLine(), "activated");
}

TEST_P(SingleInstanceTest, CleanExitReleasesTheLockAndTheSocket) {
    auto first = Start();
    ASSERT_EQ(first->NextLine(), "first");
    first->CloseInput();
    EXPECT_EQ(first->ExitCode(), 0);
    // ExitCode has already waited for the process, so its cleanup is over when the files are
    // looked for.
    EXPECT_FALSE(fs::exists(folder_ / kLockFile));
    EXPECT_FALSE(fs::exists(folder_ / kSocketFile));

    auto next = Start();
    EXPECT_EQ(next->NextLine(), "first");
}

// A user's sessions share the runtime folder; each desktop runs one
// instance, known by its display. Every start from one desktop finds it,
// also one whose environment lacks the login session (an activation through
// D-Bus or systemd) or names the display in another form.
TEST_P(SingleInstanceTest, OneInstancePerDisplayWhateverElseTheEnvironmentSays) {
    using Environment = std::vector<std::pair<const char*, const char*>>;
    const struct {
        const char* name;
        Environment mine;
        Environment other;
        bool same;
    } cases[] = {
        {"without the login session",
         {{"XDG_SESSION_ID", "3"}, {"DISPLAY", ":0"}},
         {{"DISPLAY", ":0"}},
         true},
        {"another login session id",
         {{"XDG_SESSION_ID", "3"}, {"DISPLAY", ":0"}},
         {{"XDG_SESSION_ID", "c2"}, {"DISPLAY", ":0"}},
         true},
        {"with a screen", {{"DISPLAY", ":0"}}, {{"DISPLAY", ":0.0"}}, true},
        {"through the unix host", {{"DISPLAY", ":0"}}, {{"DISPLAY", "unix:0.1"}}, true},
        {"with Wayland beside",
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         {{"DISPLAY", ":0"}},
         true},
        {"Wayland by path",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         {{"WAYLAND_DISPLAY", "/run/user/1000/wayland-0"}},
         true},
        {"another display", {{"DISPLAY", ":0"}}, {{"DISPLAY", ":1"}}, false},
        {"another Wayland display",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         {{"WAYLAND_DISPLAY", "wayland-1"}},
         false},
    };
    const QProcessEnvironment base = environment_;
    const auto use = [&](const Environment& variables) {
        environment_ = base;
        // SetUp has put ":7" in DISPLAY and the desktop running the tests may set the others, so
        // each start gets just the variables its case lists.
        for (const char* name : {"XDG_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment_.remove(name);
        }
        for (const auto& [name, value] : variables) environment_.insert(name, value);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.mine);
        auto mine = Start();
        ASSERT_EQ(mine->NextLine(), "first");
        use(c.other);
        auto other = Start();
        if (c.same) {
            EXPECT_EQ(other->NextLine(), "handed-over");
            EXPECT_EQ(mine->NextLine(), "activated");
        } else {
            // Both instances are alive in the same folder here, so their locks and sockets must
            // have different names.
            EXPECT_EQ(other->NextLine(), "first") << "the other desktop is not handed over";
            other->CloseInput();
            EXPECT_EQ(other->ExitCode(), 0);
        }
        // Several cases use display ":0"; an instance left running would make the next case's
        // first start hand over.
        mine->CloseInput();
        EXPECT_EQ(mine->ExitCode(), 0);
    }
}

// The setting's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(RuntimeFolders, SingleInstanceTest,
                         testing::Values(Setting{"XdgRuntimeDir", true},
                                         Setting{"TemporaryFolderFallback", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleInstanceFailureTest, UnsafeOrUnusableRuntimeFolderFailsTheStart) {
    const struct {
        const char* name;
        void (*arrange)(const fs::path& scratch, QProcessEnvironment& environment);
    } cases[] = {
        {"XDG_RUNTIME_DIR is a file",
         [](const fs::path& scratch, QProcessEnvironment& environment) {
             // The stream is a temporary, so the file is written and closed before the helper
             // starts.
             std::ofstream(scratch / "not-a-folder") << "x";
             environment.insert("XDG_RUNTIME_DIR",
                                QString::fromStdString((scratch / "not-a-folder").string()));
         }},
        {"fallback folder open to others",
         [](const fs::path& scratch, QProcessEnvironment& environment) {
             const fs::path shared = scratch / ("zov-zivez-" + std::to_string(::getuid()));
             fs::create_directory(shared);
             // Set explicitly, because the umask would normally keep others from writing to a
             // newly created folder.
             fs::permissions(shared, fs::perms::all);
             environment.remove("XDG_RUNTIME_DIR");
         }},
        {"fallback folder is a link",
         [](const fs::path& scratch, QProcessEnvironment& environment) {
             fs::create_directory(scratch / "elsewhere");
             // The target is private to its owner, which leaves the link itself as the only reason
             // to refuse.
             fs::permissions(scratch / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(scratch / "elsewhere",
                                          scratch / ("zov-zivez-" + std::to_string(::getuid())));
             environment.remove("XDG_RUNTIME_DIR");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases create the same "zov-zivez-" name, so each case needs a new folder.
        ScratchFolder scratch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", QString::fromStdString(scratch.Path().string()));
        c.arrange(scratch.Path(), environment);
        Helper helper(environment);
        // In the first case TMPDIR is usable, yet the start must fail and not move on to the
        // fallback folder.
        EXPECT_EQ(helper.NextLine(), "failed");
        EXPECT_EQ(helper.ExitCode(), 1);
    }
}

}  // namespace
