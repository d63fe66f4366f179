/*
 * Keeps the program's autostart entry as one file, whose path is fixed at construction from a
 * folder and kAppId. Set(true) builds the text with Contents, writes it to a neighbouring file and
 * renames that into place, while Set(false) deletes the entry. The program path passes through two
 * layers of escaping on its way into the Exec line.
 */
#include "xdg_autostart_entry.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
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

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(std::string program)
    : XdgAutostartEntry(std::move(program), UserConfigFolder() / "autostart") {}

XdgAutostartEntry::XdgAutostartEntry(std::string program,
                                     const std::filesystem::path& autostartFolder)
    : program_(std::move(program)), file_(autostartFolder / (std::string(kAppId) + ".desktop")) {}

bool XdgAutostartEntry::Exists() const {
    std::error_code error;
    return std::filesystem::is_regular_file(file_, error);
}

std::string XdgAutostartEntry::Contents() const {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += std::string("Name=") + kProductName + '\n';
    // Quoting comes first and escaping second, because a reader undoes them in the opposite order.
    // A program at /opt/a$b becomes "/opt/a\$b" after quoting and "/opt/a\\$b" in the file. The
    // option is added outside the quotes, so it arrives as an argument of its own.
    text += "Exec=" + EscapedValue(QuotedArgument(program_)) + ' ' + kStartupOption + '\n';
    text += std::string("Icon=") + kAppId + '\n';
    text += "Terminal=false\nX-GNOME-Autostart-enabled=true\n";
    return text;
}

bool XdgAutostartEntry::Set(bool enabled) {
    std::error_code error;
    if (!enabled) {
        // Removing a file that is not there sets no error, so switching off twice succeeds both
        // times.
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
        // The flush before this test brings out write errors such as a full disk, so a truncated
        // file is deleted instead of replacing a good entry.
        if (!out) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    // The block above has closed the stream by now, so the complete text is in the file. Both
    // names share a folder, which lets the rename replace the old entry in one step.
    std::filesystem::rename(partial, file_, error);
    if (error) std::filesystem::remove(partial, error);
    return Exists();
}

}  // namespace zov::platform
