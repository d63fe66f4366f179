// What the demo peer is told on its command line and in its environment.
#pragma once

#include <string>

namespace demo {

struct DemoOptions {
    std::string extension = "1002";
    std::string password;  // never printed
    int ringSeconds = 2;
    int hangupSeconds = 60;
    // Calls a caller who gave up before the answer back after this many
    // seconds; 0 never does.
    int callBackSeconds = 0;
    // How long a call back rings before this phone gives up on it.
    int giveUpSeconds = 15;
};

enum class ParseOutcome { Run, ShowHelp, Invalid };

// Reads the options; the password comes from ZOV_DEMO_PASSWORD, because a
// command line is visible to every user of the machine. On Invalid, *error
// says why.
ParseOutcome ParseDemoOptions(int argc, char** argv, const char* passwordVariable,
                              DemoOptions* options, std::string* error);

extern const char kDemoUsage[];

}  // namespace demo
