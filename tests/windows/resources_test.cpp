// The program's resources, read back from the built host executable.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "executable_folder.h"
#include "resource_ids.h"
#include "wide_text.h"

namespace {

std::wstring TestHostPath() {
    return host::ExecutableFolder(*host::ExecutablePath()) + L"\\zov_softphone_test_host.exe";
}

std::wstring VersionText(const std::vector<BYTE>& info, const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041604B0\\") + name;
    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &text, &length)) return L"<missing>";
    return static_cast<const wchar_t*>(text);
}

TEST(ProgramResourcesTest, IconVersionAndManifestAreInTheExecutable) {
    const std::wstring path = TestHostPath();
    HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);

    EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(ZOV_APP_ICON_RESOURCE), RT_GROUP_ICON),
              nullptr);
    HICON small = static_cast<HICON>(
        LoadImageW(image, MAKEINTRESOURCEW(ZOV_APP_ICON_RESOURCE), IMAGE_ICON, 16, 16, 0));
    EXPECT_NE(small, nullptr);
    if (small != nullptr) DestroyIcon(small);

    HRSRC manifestResource = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifestResource, nullptr);
    const char* manifest =
        static_cast<const char*>(LockResource(LoadResource(image, manifestResource)));
    const std::string text(manifest, SizeofResource(image, manifestResource));
    EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(text.find(">PerMonitorV2<"), std::string::npos);
    EXPECT_NE(text.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos)
        << "Windows 10";
    EXPECT_NE(text.find("\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos)
        << "the task dialog's common controls";
    FreeLibrary(image);

    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    std::wstring version;
    host::Utf16FromUtf8(zov::kAppVersion, &version);
    EXPECT_EQ(VersionText(info, L"FileVersion"), version);
    EXPECT_EQ(VersionText(info, L"ProductVersion"), version);
    for (const wchar_t* name : {L"ProductName", L"InternalName", L"FileDescription"}) {
        EXPECT_EQ(VersionText(info, name), L"zov_softphone") << host::ToUtf8(name);
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 0));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(9, 7));
}

}  // namespace
