#include "demo_options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace demo {
namespace {

// The bundled provider's password of the default extension, so that the demo
// runs with no setup; any other extension must be given its password.
constexpr char kDefaultExtension[] = "1002";
constexpr char kDefaultPassword[] = "senha1002";
constexpr int kLongestWaitSeconds = 24 * 60 * 60;

bool ParseSeconds(std::string_view text, int minimum, int* seconds) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (value < minimum || value > kLongestWaitSeconds) return false;
    *seconds = value;
    return true;
}

bool IsExtension(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

const char kDemoUsage[] =
    "Usage: zov_demo_peer [--extension EXT] [--ring-seconds N] [--hangup-seconds N]\n"
    "                     [--call-back-seconds N] [--give-up-seconds N]\n"
    "\n"
    "Registers EXT (default 1002) on the local provider at 127.0.0.1:5060 and answers\n"
    "every call after ringing N seconds (default 2), playing a recorded voice; hangs\n"
    "up after --hangup-seconds (default 60) unless the caller does first. A second\n"
    "call while one is up is declined as busy. With --call-back-seconds N (default\n"
    "0, never), a caller who hangs up before the answer is called back N seconds\n"
    "later; a call back nobody answers within --give-up-seconds (default 15) is\n"
    "hung up, a missed call for the other side. SIGTERM or SIGINT unregisters and\n"
    "stops it.\n"
    "\n"
    "The password is read from the environment variable ZOV_DEMO_PASSWORD; without\n"
    "it, extension 1002 uses the bundled provider's password.\n";

ParseOutcome ParseDemoOptions(int argc, char** argv, const char* passwordVariable,
                              DemoOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") return ParseOutcome::ShowHelp;
        if (i + 1 >= argc) {
            *error = std::string(name) + " needs a value (see --help)";
            return ParseOutcome::Invalid;
        }
        const std::string_view value = argv[++i];
        bool valid = true;
        if (name == "--extension") {
            valid = IsExtension(value);
            if (valid) options->extension = value;
        } else if (name == "--ring-seconds") {
            valid = ParseSeconds(value, 0, &options->ringSeconds);
        } else if (name == "--hangup-seconds") {
            valid = ParseSeconds(value, 1, &options->hangupSeconds);
        } else if (name == "--call-back-seconds") {
            valid = ParseSeconds(value, 0, &options->callBackSeconds);
        } else if (name == "--give-up-seconds") {
            valid = ParseSeconds(value, 1, &options->giveUpSeconds);
        } else {
            *error = "unknown option " + std::string(name) + " (see --help)";
            return ParseOutcome::Invalid;
        }
        if (!valid) {
            *error = "invalid value for " + std::string(name) + " (see --help)";
            return ParseOutcome::Invalid;
        }
    }

    const char* password = std::getenv(passwordVariable);
    if (password != nullptr && *password != '\0') {
        options->password = password;
    } else if (options->extension == kDefaultExtension) {
        options->password = kDefaultPassword;
    } else {
        *error = "no password for extension " + options->extension + ": set " + passwordVariable;
        return ParseOutcome::Invalid;
    }
    return ParseOutcome::Run;
}

}  // namespace demo
