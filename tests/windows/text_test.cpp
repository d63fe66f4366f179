// UTF-16 to UTF-8 conversion of the command line and the rule that finds the
// executable's folder.
#include <gtest/gtest.h>

#include <string>

#include "executable_folder.h"
#include "wide_text.h"

namespace {

struct Utf8Case {
    const char* name;
    std::wstring text;
    std::string expected;
};

TEST(ToUtf8Test, ConvertsValidTextAndRefusesInvalidUtf16) {
    const std::wstring longest(host::kMaxUtf16Units, L'a');
    // A surrogate pair that straddles the cut leaves half a character.
    const std::wstring pairAcrossCut =
        std::wstring(host::kMaxUtf16Units - 1, L'a') + L"\xD83D\xDE00";
    const Utf8Case cases[] = {
        {"empty", L"", ""},
        {"ascii", L"--startup", "--startup"},
        {"accents", L"liga\u00E7\u00E3o", "liga\xC3\xA7\xC3\xA3o"},
        {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", L"a\xD800z", ""},
        {"unpaired low surrogate", L"a\xDC00z", ""},
        {"longest kept whole", longest, std::string(host::kMaxUtf16Units, 'a')},
        {"one unit over is cut", longest + L"b", std::string(host::kMaxUtf16Units, 'a')},
        {"cut inside a pair", pairAcrossCut, ""},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(host::ToUtf8(c.text.c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(host::ToUtf8(nullptr), "");
}

TEST(Utf16FromUtf8Test, RefusesInvalidUtf8) {
    std::wstring converted;
    EXPECT_TRUE(host::Utf16FromUtf8("s\xC3\xAAnha", &converted));
    EXPECT_EQ(converted, L"s\u00EAnha");
    EXPECT_FALSE(host::Utf16FromUtf8("\xC3", &converted));
    EXPECT_EQ(converted, L"");
}

struct FolderCase {
    std::wstring path;
    std::wstring folder;
};

TEST(ExecutableFolderTest, DropsTheLastComponentAndTheSeparatorsBeforeIt) {
    const FolderCase cases[] = {
        {L"C:\\Program Files\\ZOV Zivez\\zov_softphone.exe", L"C:\\Program Files\\ZOV Zivez"},
        {L"C:/ZOV/zov_softphone.exe", L"C:/ZOV"},
        {L"C:\\ZOV/zov_softphone.exe", L"C:\\ZOV"},
        {L"C:/ZOV\\zov_softphone.exe", L"C:/ZOV"},
        {L"C:\\ZOV\\\\\\zov_softphone.exe", L"C:\\ZOV"},
        {L"C:\\zov_softphone.exe", L"C:\\"},
        {L"C:\\\\zov_softphone.exe", L"C:\\"},
        {L"C:/zov_softphone.exe", L"C:/"},
        {L"\\\\server\\share\\zov_softphone.exe", L"\\\\server\\share"},
        {L"zov_softphone.exe", L""},
    };
    for (const FolderCase& c : cases) {
        EXPECT_EQ(host::ExecutableFolder(c.path), c.folder);
    }
}

TEST(ExecutableFolderTest, ThisProgramsPathLeadsToItsFolder) {
    const std::optional<std::wstring> path = host::ExecutablePath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->ends_with(L"\\windows_host_test.exe")) << host::ToUtf8(path->c_str());
    const std::wstring folder = host::ExecutableFolder(*path);
    EXPECT_EQ(folder.size() + 1 + std::wstring(L"windows_host_test.exe").size(), path->size());
}

}  // namespace
