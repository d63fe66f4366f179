// "startsWithSystem" and "setStartsWithSystem" on the real autostart entry in
// a temporary XDG_CONFIG_HOME. (The UI's tests reach them through the whole
// channel handler.)
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "startup_methods.h"
#include "xdg_autostart_entry.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodReply;
using uiengine::MethodResult;

class StartupMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        config_ = fs::path(folder_.path().toStdString()) / "config";
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        entry_.emplace("/usr/lib/zov-softphone/zov_softphone");
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    MethodReply Call(const std::string& method, EncodableValue argument = {}) {
        std::optional<MethodReply> reply;
        MethodResult result([&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(HandleStartupMethod(MethodCall{method, std::move(argument)}, result, *entry_));
        return reply.value_or(MethodReply::NotImplemented());
    }

    static std::string Text(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static MethodReply Refused() {
        return MethodReply::Error("startup", "Não foi possível alterar o início com o sistema.");
    }

    QTemporaryDir folder_;
    fs::path config_;
    std::optional<zov::platform::XdgAutostartEntry> entry_;
};

TEST_F(StartupMethodsTest, TheEntryAppearsAndDisappears) {
    const fs::path file = config_ / "autostart" / "br.com.zov.Zivez.desktop";
    EXPECT_EQ(entry_->File(), file);
    EXPECT_EQ(Call("startsWithSystem"), MethodReply::Success(false));

    ASSERT_EQ(Call("setStartsWithSystem", EncodableMap{{"enabled", true}}), MethodReply::Success());
    EXPECT_EQ(Call("startsWithSystem"), MethodReply::Success(true));
    const std::string text = Text(file);
    EXPECT_NE(text.find("\nExec=\"/usr/lib/zov-softphone/zov_softphone\" --startup\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(std::system(("desktop-file-validate '" + file.string() + "'").c_str()), 0);

    // Arguments of another shape change nothing.
    for (const EncodableValue& wrong :
         {EncodableValue(), EncodableValue(EncodableMap{}),
          EncodableValue(EncodableMap{{"enabled", 0}}),
          EncodableValue(EncodableMap{{"enabled", "false"}}), EncodableValue(false)}) {
        EXPECT_EQ(Call("setStartsWithSystem", wrong), Refused());
    }
    EXPECT_TRUE(fs::exists(file));

    ASSERT_EQ(Call("setStartsWithSystem", EncodableMap{{"enabled", false}}),
              MethodReply::Success());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Call("startsWithSystem"), MethodReply::Success(false));
    EXPECT_EQ(Call("setStartsWithSystem", EncodableMap{{"enabled", false}}), MethodReply::Success())
        << "removing what is not there is no failure";
}

TEST_F(StartupMethodsTest, AnUnwritableFolderIsReported) {
    fs::create_directories(config_);
    std::ofstream(config_ / "autostart") << "not a folder";
    EXPECT_EQ(Call("setStartsWithSystem", EncodableMap{{"enabled", true}}), Refused());
    EXPECT_EQ(Call("startsWithSystem"), MethodReply::Success(false));
}

TEST_F(StartupMethodsTest, WithoutAHomeConfigFolderTheEntryGoesUnderDotConfig) {
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", folder_.path().toLocal8Bit().constData(), 1);
    const zov::platform::XdgAutostartEntry entry("/opt/zov/zov_softphone");
    EXPECT_EQ(entry.File(), fs::path(folder_.path().toStdString()) / ".config" / "autostart" /
                                "br.com.zov.Zivez.desktop");
}

// Any program path starts that same program: quoted, and escaped twice as
// the desktop entry format asks.
TEST_F(StartupMethodsTest, TheProgramPathIsQuotedAndEscaped) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/ZOV Zivez/zov_softphone", R"(Exec="/opt/ZOV Zivez/zov_softphone" --startup)"},
        {R"(/tmp/a"b$c`d\e%f/zov_softphone)",
         R"(Exec="/tmp/a\\"b\\$c\\`d\\\\e%%f/zov_softphone" --startup)"},
    };
    for (const auto& c : cases) {
        zov::platform::XdgAutostartEntry entry(c.program);
        ASSERT_TRUE(entry.Set(true));
        const std::string text = Text(entry.File());
        EXPECT_NE(text.find(std::string("\n") + c.exec + "\n"), std::string::npos) << text;
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry.File().string() + "'").c_str()),
                  0);
    }
}

// The switch shows on only while the entry would start this program at the
// next sign-in. A desktop may turn an entry off in place (Hidden, or GNOME's
// key), and another copy of the program may have left its own.
TEST_F(StartupMethodsTest, AnEntryCountsOnlyWhenItStartsThisProgram) {
    ASSERT_TRUE(entry_->Set(true));
    const std::string ours = Text(entry_->File());
    const std::string otherCopy =
        "[Desktop Entry]\nType=Application\nName=ZOV Zivez\n"
        "Exec=\"/opt/old/zov_softphone\" --startup\n";
    const struct {
        const char* name;
        std::string text;
        bool exists;
    } cases[] = {
        {"ours", ours, true},
        {"ours, with a desktop's own keys and comments",
         "# kept by the desktop\n" + ours + "X-KDE-autostart-phase=2\nHidden=false\n", true},
        {"hidden by the desktop", ours + "Hidden=true\n", false},
        {"switched off by GNOME", ours + "X-GNOME-Autostart-enabled=false\n", false},
        {"Hidden in another group", ours + "[Desktop Action x]\nHidden=true\n", true},
        {"another copy's", otherCopy, false},
        {"ours with --startup dropped",
         ours.substr(0, ours.find(" --startup")) + ours.substr(ours.find(" --startup") + 10),
         false},
    };
    for (const auto& c : cases) {
        std::ofstream(entry_->File(), std::ios::trunc) << c.text;
        EXPECT_EQ(entry_->Exists(), c.exists) << c.name;
        EXPECT_EQ(Call("startsWithSystem"), MethodReply::Success(c.exists)) << c.name;
    }
    // Switching it on writes ours over any of them.
    ASSERT_EQ(Call("setStartsWithSystem", EncodableMap{{"enabled", true}}), MethodReply::Success());
    EXPECT_EQ(Text(entry_->File()), ours);
}

// The entry names the program for the desktop to check: once a package is
// removed, the desktop skips the entry instead of failing at each sign-in.
TEST_F(StartupMethodsTest, TheEntryNamesTheProgramToTry) {
    ASSERT_TRUE(entry_->Set(true));
    EXPECT_NE(Text(entry_->File()).find("\nTryExec=/usr/lib/zov-softphone/zov_softphone\n"),
              std::string::npos)
        << Text(entry_->File());
}

// A file that cannot be replaced (here made immutable) leaves the old one in
// place: the switch reports the failure, not the old file as a success.
TEST_F(StartupMethodsTest, AnEntryThatCannotBeReplacedIsAFailure) {
    fs::create_directories(entry_->File().parent_path());
    std::ofstream(entry_->File()) << "[Desktop Entry]\nType=Application\nName=ZOV Zivez\n"
                                     "Exec=\"/opt/old/zov_softphone\" --startup\n";
    const std::string file = entry_->File().string();
    if (std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "this file system cannot make a file immutable";
    }
    EXPECT_EQ(Call("setStartsWithSystem", EncodableMap{{"enabled", true}}), Refused());
    EXPECT_EQ(Call("startsWithSystem"), MethodReply::Success(false));
    EXPECT_FALSE(fs::exists(file + ".partial"));
    std::system(("chattr -i '" + file + "'").c_str());
}

}  // namespace
}  // namespace host
