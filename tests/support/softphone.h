#pragma once

// The softphone as the user runs it: a program folder laid out like the
// shipped one (the executable, the SIP engine's runtime files and data/app)
// with a UI module of the test's choice in data/app, and the program started
// from it as a separate process.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zov::test {

inline constexpr char kNoUiModule[] = "";

// A private copy of the program folder. The executable is copied, not linked:
// the host finds data/ next to its resolved path, and a symbolic link would
// lead it back to the build folder.
class ProgramFolder {
public:
    // With the UI module built in `moduleFolder` as data/app; with none when
    // it is kNoUiModule.
    explicit ProgramFolder(const std::string& moduleFolder);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::string& error() const { return error_; }
    std::string executable() const { return folder_ + "/zov_softphone"; }

private:
    std::string folder_;
    std::string error_;
};

// One line the test UI module logged (see ui_module/channel_probe.h).
struct UiLogLine {
    std::int64_t atMicros = 0;
    // "event registration {...}", "reply register error sip", "frame", ...
    std::string text;
};

class Softphone {
public:
    // Starts `executable` with `arguments`; its UI module logs to `logPath`
    // and sends `calls` (ZOV_TEST_UI_CALLS).
    Softphone(const std::string& executable, const std::vector<std::string>& arguments,
              std::string logPath, const std::string& calls = {});
    // Stops the program if it still runs.
    ~Softphone();
    Softphone(const Softphone&) = delete;
    Softphone& operator=(const Softphone&) = delete;

    const std::string& error() const { return error_; }
    pid_t pid() const { return pid_; }

    // "exited with status N" (or how else it ended); empty when it still runs
    // at the deadline.
    std::string WaitForExit(std::chrono::milliseconds deadline);
    // What the program wrote to stdout and stderr.
    std::string Output() const;
    bool LogExists() const;
    std::vector<UiLogLine> Log() const;
    // The log's lines without their times.
    std::vector<std::string> LogTexts() const;

private:
    std::string logPath_;
    std::string outputPath_;
    std::string error_;
    std::string exitStatus_;
    pid_t pid_ = -1;
};

}  // namespace zov::test
