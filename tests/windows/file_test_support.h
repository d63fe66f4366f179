// Real files and real second processes for the file primitives' tests: a
// scratch folder per test, and this test program run again as the other
// writer (the child modes below).
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "message_pump.h"
#include "wait_until.h"

namespace wintest {

// A fresh folder under the user's temporary folder, removed with its
// contents at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const wchar_t* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The content a replacing child writes as its version `number`: large, so
// that a kill often lands in the middle of writing it.
std::string replacementVersion(int number);
// The version `content` is, when it is one whole version.
std::optional<int> wholeVersion(const std::string& content);

// This test program run as a child, its standard output a pipe read line by
// line. Modes, after "--child":
//   append-after-lock <file> <text>  opens <file> for appending, prints
//                                    "opened", waits for the lock, writes
//                                    <text> and exits
//   lock-and-hold <file>             locks <file>, prints "locked" and waits
//                                    to be killed
//   replace-forever <folder> <first> from version <first> on, writes each
//                                    version to <folder>\target.new, flushes
//                                    it and replaces <folder>\target with it,
//                                    then prints the version's number
// Each exits with 0 when every operation succeeded.
class ChildProcess {
public:
    ChildProcess(const std::wstring& mode, const std::wstring& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    // The next line it printed, without its end; nothing once it has closed
    // its output.
    std::optional<std::string> readLine();
    void kill();
    // Its exit code, or nothing when it still runs at the limit.
    std::optional<DWORD> waitForExit();

private:
    HANDLE process_ = nullptr;
    HANDLE output_ = nullptr;
    std::string buffered_;
};

// Work on a thread of its own, for what may block without end when the code
// under test is wrong: the test waits for it for a limited time, and a hung
// thread is left behind with everything it uses rather than waited for.
template <typename T>
class BackgroundWork {
public:
    explicit BackgroundWork(std::function<T()> work) : state_(std::make_shared<State>()) {
        std::thread([state = state_, work = std::move(work)] {
            state->started = true;
            T result = work();
            const std::lock_guard<std::mutex> hold(state->mutex);
            state->result = std::move(result);
        }).detach();
    }

    // Whether the thread has come as far as starting the work.
    bool waitUntilStarted() {
        return zov::test::WaitUntil([this] { return state_->started.load(); }, kWaitLimit);
    }
    // The work's result, or nothing when it still runs at the limit.
    std::optional<T> result() {
        std::optional<T> result;
        zov::test::WaitUntil(
            [&] {
                const std::lock_guard<std::mutex> hold(state_->mutex);
                result = state_->result;
                return result.has_value();
            },
            kWaitLimit);
        return result;
    }

private:
    struct State {
        std::atomic<bool> started{false};
        std::mutex mutex;
        std::optional<T> result;
    };
    std::shared_ptr<State> state_;
};

// Runs a child mode; the exit code.
int runChild(int argc, wchar_t** argv);

}  // namespace wintest
