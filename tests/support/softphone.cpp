#include "softphone.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "wait_until.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStopGrace = 5s;

}  // namespace

ProgramFolder::ProgramFolder(const std::string& moduleFolder) {
    folder_ = detail::MakeTempDir("zov-program");
    if (folder_.empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    std::error_code failure;
    fs::copy_file(ZOV_SOFTPHONE_PATH, executable(), failure);
    // The engine's grammars, sounds and plug-in folder, as staged by the build.
    if (!failure)
        fs::create_directory_symlink(ZOV_RUNTIME_DIR "/share", folder_ + "/share", failure);
    if (!failure) fs::create_directory_symlink(ZOV_RUNTIME_DIR "/lib", folder_ + "/lib", failure);
    if (!failure) fs::create_directory(folder_ + "/data", failure);
    if (!failure && !moduleFolder.empty()) {
        fs::create_directory_symlink(moduleFolder, folder_ + "/data/app", failure);
    }
    if (failure) error_ = "cannot lay out " + folder_ + ": " + failure.message();
}

ProgramFolder::~ProgramFolder() { detail::RemoveTree(folder_); }

Softphone::Softphone(const std::string& executable, const std::vector<std::string>& arguments,
                     std::string logPath, const std::string& calls)
    : logPath_(std::move(logPath)), outputPath_(logPath_ + ".output") {
    setenv("ZOV_TEST_UI_LOG", logPath_.c_str(), 1);
    if (calls.empty()) {
        unsetenv("ZOV_TEST_UI_CALLS");
    } else {
        setenv("ZOV_TEST_UI_CALLS", calls.c_str(), 1);
    }
    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = detail::SpawnChild(argv, outputPath_ + ".out", outputPath_ + ".err", &error_);
}

Softphone::~Softphone() {
    if (pid_ > 0 && exitStatus_.empty()) detail::StopChild(pid_, kStopGrace);
}

std::string Softphone::WaitForExit(std::chrono::milliseconds deadline) {
    if (pid_ <= 0 || !exitStatus_.empty()) return exitStatus_;
    std::string how;
    if (WaitUntil([&] { return detail::ChildExited(pid_, &how); }, deadline)) {
        exitStatus_ = how;
    }
    return exitStatus_;
}

std::string Softphone::Output() const {
    return detail::TailOfFile(outputPath_ + ".out", 4000) +
           detail::TailOfFile(outputPath_ + ".err", 4000);
}

bool Softphone::LogExists() const { return fs::exists(logPath_); }

std::vector<UiLogLine> Softphone::Log() const {
    std::vector<UiLogLine> lines;
    std::ifstream in(logPath_);
    std::string line;
    // A line still being written has no newline yet and is left for later.
    while (std::getline(in, line) && !in.eof()) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        lines.push_back({std::strtoll(line.c_str(), nullptr, 10), line.substr(space + 1)});
    }
    return lines;
}

std::vector<std::string> Softphone::LogTexts() const {
    std::vector<std::string> texts;
    for (const UiLogLine& line : Log()) texts.push_back(line.text);
    return texts;
}

}  // namespace zov::test
