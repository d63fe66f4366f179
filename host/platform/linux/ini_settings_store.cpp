#include "ini_settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

namespace zov::platform {
namespace {

namespace fs = std::filesystem;

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The value of a "Name=value" line when its name is `name`.
std::optional<std::string_view> ValueIn(std::string_view line, std::string_view name) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || !SameName(Trim(line.substr(0, equals)), name)) {
        return std::nullopt;
    }
    return Trim(line.substr(equals + 1));
}

std::optional<std::uint32_t> ParseDword(std::string_view text) {
    std::uint32_t value = 0;
    // Unsigned from_chars takes digits only: no sign, no space, no fraction,
    // and reports a number beyond 32 bits as out of range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// Root passes every permission check, so a path whose write bits are all
// cleared is also taken as read-only: the owner's intent then holds for all.
bool MayWrite(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(path.c_str(), W_OK) == 0;
}

bool MakeFolders(const fs::path& folder) {
    fs::path built;
    for (const fs::path& part : folder) {
        const fs::path parent = built;
        built /= part;
        std::error_code error;
        if (fs::is_directory(built, error)) continue;
        if (!parent.empty() && !MayWrite(parent)) return false;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (!fs::is_directory(built, error)) return false;
    }
    return true;
}

std::string WithValue(std::string_view text, std::string_view name, std::string_view value) {
    const std::string line = std::string(name) + "=" + std::string(value);
    std::string result;
    bool written = false;
    std::istringstream lines{std::string(text)};
    for (std::string current; std::getline(lines, current);) {
        if (ValueIn(current, name)) {
            if (written) continue;
            current = line;
            written = true;
        }
        result += current + "\n";
    }
    if (!written) result += line + "\n";
    return result;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A reader sees the old file or the new one, never half of either.
bool ReplaceFile(const fs::path& file, std::string_view text) {
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX"));
    const int fd = ::mkstemp(temporary.data());  // created 0600
    if (fd < 0) return false;
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), file.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// The last line of that name holds the value, as the registry keeps one.
std::optional<std::string> IniSettingsStore::ReadText(std::string_view name) const {
    const std::optional<std::string> text = ReadFile(file_);
    if (!text) return std::nullopt;
    std::optional<std::string_view> last;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (auto value = ValueIn(line, name)) last = value;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (!last) return std::nullopt;
    return std::string(*last);
}

std::optional<std::uint32_t> IniSettingsStore::ReadNumber(std::string_view name) const {
    const std::optional<std::string> value = ReadText(name);
    return value ? ParseDword(*value) : std::nullopt;
}

bool IniSettingsStore::WriteNumber(std::string_view name, std::uint32_t value) {
    return WriteValue(name, std::to_string(value));
}

bool IniSettingsStore::WriteText(std::string_view name, std::string_view text) {
    if (text.find_first_of("\n\r") != std::string_view::npos) return false;
    return WriteValue(name, text);
}

bool IniSettingsStore::WriteValue(std::string_view name, std::string_view value) {
    if (name.empty() || name.find_first_of("=\n\r") != std::string_view::npos) return false;
    const fs::path folder = file_.parent_path();
    if (!MakeFolders(folder) || !MayWrite(folder)) return false;
    std::string text;
    std::error_code error;
    if (fs::exists(file_, error)) {
        std::optional<std::string> current = MayWrite(file_) ? ReadFile(file_) : std::nullopt;
        if (!current) return false;
        text = std::move(*current);
    } else if (error) {
        return false;
    }
    return ReplaceFile(file_, WithValue(text, name, value));
}

}  // namespace zov::platform
