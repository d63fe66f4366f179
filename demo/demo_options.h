// What the demo peer is told on its command line and in its environment.
#pragma once

#include <string>

namespace demo {

struct DemoOptions {
    std::string extension = "1002";
    std::string password;  // never printed
    int ringSeconds = 2;
    int hangupSeconds = 60;
};

enum class ParseOutcome { Run, ShowHelp, Invalid };

// Reads the options; the password comes from ZOV_DEMO_PASSWORD, because a
// command line is visible to every user of the machine. On Invalid, *error
// says why.
ParseOutcome ParseDemoOptions(int argc, char** argv, const char* passwordVariable,
                              DemoOptions* options, std::string* error);

extern const char kDemoUsage[];

}  // namespace demo
