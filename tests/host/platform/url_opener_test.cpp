// OpenUrl in a desktop set up as a user's is: the real xdg-open installed, and
// one application registered for "https" and "zovtest" through a desktop file
// and mimeapps.list, which records every address it is started with. Nothing
// is registered for any other scheme.
#include "url_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "build_settings.h"
#include "scratch_folder.h"
#include "wait_until.h"

namespace zov::platform {
namespace {

namespace fs = std::filesystem;

fs::path gRecord;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Sets the XDG variables before anything reads them; returns the record file.
fs::path RegisterRecordingApplication(const fs::path& root) {
    const fs::path record = root / "opened.txt";
    const fs::path opener = root / "bin" / "record-address";
    WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
    fs::permissions(opener, fs::perms::owner_all);
    WriteFile(root / "data" / "applications" / "zov-test-opener.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + opener.string() +
                  " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/zovtest;\n");
    WriteFile(root / "config" / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/https=zov-test-opener.desktop\n"
              "x-scheme-handler/zovtest=zov-test-opener.desktop\n");
    fs::create_directories(root / "empty");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "empty").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "empty").c_str(), 1);
    unsetenv("BROWSER");
    unsetenv("XDG_CURRENT_DESKTOP");
    return record;
}

std::vector<std::string> RecordedLines() {
    std::vector<std::string> lines;
    std::ifstream in(gRecord);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(UrlOpenerTest, HandsTheExactAddressToTheRegisteredApplication) {
    const std::set<std::string> addresses = {
        zov::kSupportChatUrl,
        "zovtest:chat?text=Ol%C3%A1%20mundo&n=1",
    };
    for (const std::string& address : addresses) EXPECT_TRUE(OpenUrl(address)) << address;
    // The application runs on its own; each start adds its line when it does.
    zov::test::WaitUntil([&] { return RecordedLines().size() >= addresses.size(); },
                         std::chrono::seconds(20));
    const std::vector<std::string> lines = RecordedLines();
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), addresses);
}

TEST(UrlOpenerTest, ReportsFailureWhenNoApplicationHandlesTheScheme) {
    EXPECT_FALSE(OpenUrl("zovnobody:chat"));
}

TEST(UrlOpenerTest, RefusesTextThatIsNoAddress) {
    for (const char* text : {"", "zovtest://bad host/", "https://exa%zzmple.com/"}) {
        EXPECT_FALSE(OpenUrl(text)) << text;
    }
}

}  // namespace
}  // namespace zov::platform

int main(int argc, char** argv) {
    ScratchFolder root;
    zov::platform::gRecord = zov::platform::RegisterRecordingApplication(root.Path());
    // The program runs with a GUI application on a desktop's display, where
    // Qt's own desktop services would also reach xdg-open.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
