#include "ownership_win32.h"

#include <sddl.h>

#include <array>
#include <memory>

namespace zov::files::win32 {

namespace {

// The system's own principals, trusted as root is on POSIX: SYSTEM,
// Administrators, and TrustedInstaller, which owns parts of the system drive.
constexpr std::array<const wchar_t*, 3> kSystemPrincipals{
    L"S-1-5-18",
    L"S-1-5-32-544",
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
};

// Entries for these grant no one else anything: CREATOR OWNER only stands in
// for the creator of what inherits the entry, OWNER RIGHTS for the owner,
// which is checked on its own.
constexpr std::array<const wchar_t*, 2> kStandIns{L"S-1-3-0", L"S-1-3-4"};

// Rights that let a principal add, remove or rename names in a folder (or the
// folder itself), or change its permissions or owner.
constexpr ACCESS_MASK kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                      DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                      GENERIC_ALL;

using LocalMemory = std::unique_ptr<void, decltype(&LocalFree)>;

bool isOneOf(PSID sid, const wchar_t* const* first, const wchar_t* const* last) {
    for (; first != last; ++first) {
        PSID known = nullptr;
        if (!ConvertStringSidToSidW(*first, &known)) continue;
        const LocalMemory freeing(known, &LocalFree);
        if (EqualSid(sid, known)) return true;
    }
    return false;
}

bool isTheSystem(PSID sid) {
    return isOneOf(sid, kSystemPrincipals.data(),
                   kSystemPrincipals.data() + kSystemPrincipals.size());
}

}  // namespace

std::optional<CurrentUser> CurrentUser::read() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool read = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    const DWORD error = GetLastError();
    CloseHandle(token);
    if (!read) {
        SetLastError(error);
        return std::nullopt;
    }
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* bytes = static_cast<const unsigned char*>(sid);
    return CurrentUser(std::vector<unsigned char>(bytes, bytes + GetLengthSid(sid)));
}

PSID CurrentUser::sid() const { return const_cast<unsigned char*>(sid_.data()); }

bool ownedSafely(PSID owner, PSID user) {
    return owner != nullptr && (EqualSid(owner, user) || isTheSystem(owner));
}

bool othersMayChange(const ACL* dacl, PSID user) {
    if (dacl == nullptr) return true;
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(dacl), index, &entry)) return true;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // An entry only for what is created inside grants nothing here.
        if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        // Every kind of entry holds its rights right after its header.
        if ((static_cast<const ACCESS_ALLOWED_ACE*>(entry)->Mask & kChangeRights) == 0) continue;
        switch (header->AceType) {
            case ACCESS_ALLOWED_ACE_TYPE:
            case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
                // Both hold the SID at the same place.
                const PSID sid =
                    &const_cast<ACCESS_ALLOWED_ACE*>(static_cast<const ACCESS_ALLOWED_ACE*>(entry))
                         ->SidStart;
                if (EqualSid(sid, user) || isTheSystem(sid) ||
                    isOneOf(sid, kStandIns.data(), kStandIns.data() + kStandIns.size())) {
                    continue;
                }
                return true;
            }
            case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
            case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
            case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
                // Grants to principals not read here: taken as others.
                return true;
            default:
                // Denials (and entries that belong in other lists) grant nothing.
                // Not weighing denials against grants errs on the side of
                // refusing.
                continue;
        }
    }
    return false;
}

std::optional<PrivateSecurity> PrivateSecurity::make(For kind, const CurrentUser& user) {
    wchar_t* userText = nullptr;
    if (!ConvertSidToStringSidW(user.sid(), &userText)) return std::nullopt;
    const LocalMemory freeing(userText, &LocalFree);
    // "P": nothing inherited from the parent; "OICI": files and folders
    // created inside inherit the entry.
    const std::wstring flags = kind == For::Folder ? L"OICI" : L"";
    const std::wstring sddl = L"D:P(A;" + flags + L";FA;;;" + userText + L")(A;" + flags +
                              L";FA;;;SY)(A;" + flags + L";FA;;;BA)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return std::nullopt;
    }
    return PrivateSecurity(descriptor);
}

PrivateSecurity::PrivateSecurity(PSECURITY_DESCRIPTOR descriptor) : descriptor_(descriptor) {
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
}

PrivateSecurity::PrivateSecurity(PrivateSecurity&& other) noexcept
    : PrivateSecurity(std::exchange(other.descriptor_, nullptr)) {}

PrivateSecurity::~PrivateSecurity() {
    if (descriptor_ != nullptr) LocalFree(descriptor_);
}

PACL PrivateSecurity::dacl() const {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor_, &present, &dacl, &defaulted) || !present) {
        return nullptr;
    }
    return dacl;
}

}  // namespace zov::files::win32
