// Who may own or change a store's folder on Windows, and the security of what
// the stores create there.
#pragma once

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

namespace zov::files::win32 {

// The user this process runs as.
class CurrentUser {
public:
    // Nothing when the process token cannot be read (GetLastError() says why).
    static std::optional<CurrentUser> read();

    PSID sid() const;

private:
    explicit CurrentUser(std::vector<unsigned char> sid) : sid_(std::move(sid)) {}

    std::vector<unsigned char> sid_;
};

// Whether a level owned by `owner` is safe: owned by the user or by the
// system itself (SYSTEM, Administrators, TrustedInstaller), as root owns
// system folders on POSIX.
bool ownedSafely(PSID owner, PSID user);

// Whether `dacl` lets anyone but the user and the system add, remove or
// rename names in a folder, or change its permissions or owner: a folder
// others may change. A null DACL lets everyone do everything.
bool othersMayChange(const ACL* dacl, PSID user);

// The security descriptor of what the stores create: full control for the
// user, SYSTEM and Administrators and nothing for anyone else, none of it
// inherited from the parent; a folder's entries are inherited by what is
// created in it.
class PrivateSecurity {
public:
    enum class For { Folder, File };
    // Nothing when it cannot be built (GetLastError() says why).
    static std::optional<PrivateSecurity> make(For kind, const CurrentUser& user);

    PrivateSecurity(PrivateSecurity&& other) noexcept;
    PrivateSecurity& operator=(PrivateSecurity&&) = delete;
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;
    ~PrivateSecurity();

    // For CreateFileW and CreateDirectoryW; the handle is not inherited.
    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }
    PACL dacl() const;

private:
    explicit PrivateSecurity(PSECURITY_DESCRIPTOR descriptor);

    PSECURITY_DESCRIPTOR descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace zov::files::win32
