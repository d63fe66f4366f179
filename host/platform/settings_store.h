// Named values of one settings key (unsigned 32-bit numbers and texts),
// standing in for a registry key of the current user with REG_DWORD and
// REG_SZ values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zov::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The value when it exists and is stored as an unsigned 32-bit number;
    // nothing for a missing value or one of any other kind.
    virtual std::optional<std::uint32_t> ReadNumber(std::string_view name) const = 0;
    // Creates the key when missing; false when the value could not be kept.
    virtual bool WriteNumber(std::string_view name, std::uint32_t value) = 0;

    // Text values (REG_SZ), as for numbers: nothing for a missing value or
    // one of another kind; false when the text could not be kept.
    virtual std::optional<std::string> ReadText(std::string_view name) const = 0;
    virtual bool WriteText(std::string_view name, std::string_view text) = 0;
};

}  // namespace zov::platform
