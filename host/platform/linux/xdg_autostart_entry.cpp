#include "xdg_autostart_entry.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <istream>
#include <map>
#include <system_error>

#include "build_settings.h"
#include "user_config_folder.h"

namespace zov::platform {
namespace {

// One Exec argument: inside double quotes '"', '`', '$' and '\' take a
// backslash, and a literal '%' is doubled so it is no field code.
std::string QuotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + '"';
}

// A string value: backslashes and control characters are escaped once more.
std::string EscapedValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The keys of the entry's main group, as GLib reads them: the last value of
// a key given twice, blanks around the '=' dropped.
std::map<std::string, std::string> MainGroup(std::istream& in) {
    std::map<std::string, std::string> keys;
    bool inMain = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inMain = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMain || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::size_t start = equals + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        keys[std::move(key)] = line.substr(start);
    }
    return keys;
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(std::string program)
    : XdgAutostartEntry(std::move(program), UserConfigFolder() / "autostart") {}

XdgAutostartEntry::XdgAutostartEntry(std::string program,
                                     const std::filesystem::path& autostartFolder)
    : program_(std::move(program)), file_(autostartFolder / (std::string(kAppId) + ".desktop")) {}

// An entry starts us only when the desktop would run it and it runs this
// very program: a desktop's switch that turned it off (Hidden, or GNOME's
// own key) or an entry left by another copy of the program does not count.
bool XdgAutostartEntry::Exists() const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file_, error)) return false;
    std::ifstream in(file_, std::ios::binary);
    const std::map<std::string, std::string> keys = MainGroup(in);
    const auto value = [&](const char* key) {
        const auto found = keys.find(key);
        return found != keys.end() ? found->second : std::string();
    };
    return in.eof() && value("Hidden") != "true" && value("X-GNOME-Autostart-enabled") != "false" &&
           value("Exec") == ExecValue();
}

std::string XdgAutostartEntry::ExecValue() const {
    return EscapedValue(QuotedArgument(program_)) + ' ' + kStartupOption;
}

std::string XdgAutostartEntry::Contents() const {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += std::string("Name=") + kProductName + '\n';
    // Without the program (a removed package), the desktop skips the entry
    // instead of failing to start it at every sign-in.
    text += "TryExec=" + EscapedValue(program_) + '\n';
    text += "Exec=" + ExecValue() + '\n';
    text += std::string("Icon=") + kAppId + '\n';
    text += "Terminal=false\nX-GNOME-Autostart-enabled=true\n";
    return text;
}

bool XdgAutostartEntry::Set(bool enabled) {
    std::error_code error;
    if (!enabled) {
        std::filesystem::remove(file_, error);
        return !error;
    }
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) return false;
    // Written beside and renamed over, so a session that starts meanwhile
    // never reads half an entry.
    const std::filesystem::path partial = file_.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << Contents();
        out.flush();
        if (!out) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    std::filesystem::rename(partial, file_, error);
    if (error) {
        // An older file may still stand there: it is not what was asked for.
        std::filesystem::remove(partial, error);
        return false;
    }
    return Exists();
}

}  // namespace zov::platform
