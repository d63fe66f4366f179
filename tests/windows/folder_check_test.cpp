// The stores' folder check on Win32: real folders whose DACL the test sets,
// and the owners and DACLs real Windows folders carry, which Wine cannot
// give a folder (it keeps no owner but the user, and builds DACLs from Unix
// permissions).
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "file_primitives.h"
#include "file_test_support.h"
#include "ownership_win32.h"

namespace {

using wintest::ScratchFolder;
using zov::files::FileError;
using zov::files::FileResult;

using LocalMemory = std::unique_ptr<void, decltype(&LocalFree)>;

void expectUnsafeAt(const FileResult<void>& result, const std::filesystem::path& level) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, FileError::Kind::UnsafeFolder);
    EXPECT_EQ(result.error().path, level);
}

// Adds an entry granting `rights` to everyone (S-1-1-0) to the folder's own
// DACL.
void grantEveryone(const std::filesystem::path& folder, DWORD rights) {
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &current, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    const LocalMemory freeDescriptor(descriptor, &LocalFree);
    PSID everyone = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-1-0", &everyone));
    const LocalMemory freeSid(everyone, &LocalFree);
    EXPLICIT_ACCESSW grant{};
    grant.grfAccessPermissions = rights;
    grant.grfAccessMode = GRANT_ACCESS;
    grant.grfInheritance = NO_INHERITANCE;
    grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    grant.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    grant.Trustee.ptstrName = static_cast<wchar_t*>(everyone);
    PACL changed = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &grant, current, &changed), DWORD(ERROR_SUCCESS));
    const LocalMemory freeAcl(changed, &LocalFree);
    ASSERT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, changed, nullptr),
              DWORD(ERROR_SUCCESS));
}

std::wstring userSidText() {
    const auto user = zov::files::win32::CurrentUser::read();
    EXPECT_TRUE(user.has_value());
    if (!user) return {};
    wchar_t* text = nullptr;
    EXPECT_TRUE(ConvertSidToStringSidW(user->sid(), &text));
    const LocalMemory freeText(text, &LocalFree);
    return text;
}

// Every entry that applies to the object grants only the user or the system
// anything at all, reading included.
void expectOnlyTheUserAndTheSystem(const std::filesystem::path& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    const LocalMemory freeDescriptor(descriptor, &LocalFree);
    ASSERT_NE(dacl, nullptr);
    const std::wstring user = userSidText();
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(dacl, index, &entry));
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Header.AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        wchar_t* text = nullptr;
        ASSERT_TRUE(ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &text));
        const LocalMemory freeText(text, &LocalFree);
        const std::wstring sid = text;
        EXPECT_TRUE(sid == user || sid == L"S-1-5-18" || sid == L"S-1-5-32-544")
            << path.string() << " grants " << std::string(sid.begin(), sid.end());
    }
}

TEST(FolderCheckTest, TheUsersOwnFolderIsSafeAndWhatTheStoresCreateStaysTheirs) {
    const ScratchFolder scratch;
    EXPECT_TRUE(zov::files::checkFolderIsSafe(scratch.path()).ok());
    // Levels that do not exist yet are nobody's.
    EXPECT_TRUE(zov::files::checkFolderIsSafe(scratch / L"ZOV Zivez\\history").ok());

    const std::filesystem::path folder = scratch / L"ZOV Zivez\\history";
    ASSERT_TRUE(zov::files::createPrivateFolder(folder).ok());
    EXPECT_TRUE(zov::files::createPrivateFolder(folder).ok()) << "again, once it exists";
    auto opened =
        zov::files::File::openForWriting(folder / L"MTAwMQ==.jsonl", zov::files::WriteMode::Append);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(opened.value().close().ok());
    for (const std::filesystem::path& path :
         {scratch / L"ZOV Zivez", folder, folder / L"MTAwMQ==.jsonl"}) {
        expectOnlyTheUserAndTheSystem(path);
    }
}

TEST(FolderCheckTest, AFolderEveryoneMayWriteIsRefusedAtEveryLevelBelowIt) {
    const ScratchFolder scratch;
    const std::filesystem::path shared = scratch / L"shared";
    ASSERT_TRUE(CreateDirectoryW(shared.c_str(), nullptr));
    // Reading is no one's business but the user's, yet it changes nothing.
    grantEveryone(shared, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE);
    EXPECT_TRUE(zov::files::checkFolderIsSafe(shared).ok());

    grantEveryone(shared, FILE_GENERIC_WRITE);
    expectUnsafeAt(zov::files::checkFolderIsSafe(shared), shared);
    expectUnsafeAt(zov::files::checkFolderIsSafe(shared / L"ZOV Zivez\\contacts"), shared);
    expectUnsafeAt(zov::files::createPrivateFolder(shared / L"ZOV Zivez"), shared);
    EXPECT_EQ(GetFileAttributesW((shared / L"ZOV Zivez").c_str()), INVALID_FILE_ATTRIBUTES)
        << "nothing is created below it";
}

// Owners and DACLs as real Windows folders carry them, for a user
// S-1-5-21-1-2-3-1000; "U" stands for that user in the descriptor.
struct FolderCase {
    const char* name;
    const wchar_t* descriptor;
    bool safe;
};

std::wstring withUser(std::wstring descriptor) {
    const std::wstring user = L"S-1-5-21-1-2-3-1000";
    for (std::size_t at; (at = descriptor.find(L";U)")) != std::wstring::npos;) {
        descriptor.replace(at + 1, 1, user);
    }
    if (descriptor.rfind(L"O:U", 0) == 0) descriptor.replace(2, 1, user);
    return descriptor;
}

TEST(FolderCheckTest, OnlyTheUserAndTheSystemMayOwnOrChangeAFolder) {
    // FA: full control; FR, FW: generic file read, write; GA: generic all;
    // WD: change permissions; SD: delete; 0x4: add a subfolder; 0x40: delete
    // what is inside. OICI: inherited by what is created inside; IO: only
    // by that.
    const FolderCase cases[] = {
        {"a profile folder", L"O:UD:P(A;OICI;FA;;;U)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", true},
        {"owned by SYSTEM", L"O:SYD:(A;;FA;;;SY)", true},
        {"owned by Administrators", L"O:BAD:(A;;FA;;;BA)", true},
        {"owned by TrustedInstaller",
         L"O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464D:(A;;FR;;;WD)", true},
        {"owned by Users", L"O:BUD:(A;;FA;;;U)", false},
        {"owned by another user", L"O:S-1-5-21-1-2-3-1001D:(A;;FA;;;U)", false},
        {"everyone may read", L"O:UD:(A;;FA;;;U)(A;;FR;;;WD)", true},
        {"everyone may write", L"O:UD:(A;;FA;;;U)(A;;FW;;;WD)", false},
        {"Authenticated Users may add a subfolder", L"O:UD:(A;;FA;;;U)(A;;0x4;;;AU)", false},
        {"Users may delete what is inside", L"O:UD:(A;;FA;;;U)(A;;0x40;;;BU)", false},
        {"another user may delete it", L"O:UD:(A;;SD;;;S-1-5-21-1-2-3-1001)", false},
        {"another user may change permissions", L"O:UD:(A;;WD;;;S-1-5-21-1-2-3-1001)", false},
        {"everyone has generic all", L"O:UD:(A;;GA;;;WD)", false},
        {"everyone may write only what is created inside", L"O:UD:(A;OICIIO;FA;;;WD)", true},
        {"CREATOR OWNER", L"O:UD:(A;OICIIO;FA;;;CO)(A;;FA;;;CO)", true},
        {"a denial does not outweigh a grant", L"O:UD:(D;;FA;;;WD)(A;;FW;;;WD)", false},
        {"a denial alone", L"O:UD:(D;;FA;;;WD)", true},
        {"an empty DACL: no one may", L"O:UD:P", true},
    };
    PSID user = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-21-1-2-3-1000", &user));
    const LocalMemory freeUser(user, &LocalFree);
    for (const FolderCase& c : cases) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
            withUser(c.descriptor).c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            << c.name;
        const LocalMemory freeDescriptor(descriptor, &LocalFree);
        PSID owner = nullptr;
        BOOL defaulted = FALSE;
        ASSERT_TRUE(GetSecurityDescriptorOwner(descriptor, &owner, &defaulted)) << c.name;
        BOOL present = FALSE;
        PACL dacl = nullptr;
        ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) << c.name;
        ASSERT_TRUE(present) << c.name;
        const bool safe = zov::files::win32::ownedSafely(owner, user) &&
                          !zov::files::win32::othersMayChange(dacl, user);
        EXPECT_EQ(safe, c.safe) << c.name;
    }
    EXPECT_TRUE(zov::files::win32::othersMayChange(nullptr, user)) << "no DACL: anyone may";
}

}  // namespace
