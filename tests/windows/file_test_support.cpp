#include "file_test_support.h"

#include <atomic>
#include <cwchar>
#include <string_view>

#include "file_primitives.h"

namespace wintest {

namespace {

// Long enough for a process to start and a file to be flushed under Wine;
// only a hung child ever reaches it.
constexpr DWORD kExitLimitMs = 60'000;

std::filesystem::path executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool print(std::string_view line) {
    const std::string text = std::string(line) + "\n";
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), DWORD(text.size()), &written,
                     nullptr) &&
           written == text.size();
}

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string converted(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.pop_back();
    return converted;
}

int appendAfterLock(const std::filesystem::path& file, const std::string& text) {
    auto opened = zov::files::File::openForWriting(file, zov::files::WriteMode::Append);
    if (!opened.ok() || !print("opened")) return 1;
    zov::files::File& handle = opened.value();
    if (!handle.lockWhole().ok() || !handle.writeAll(text).ok()) return 1;
    return handle.close().ok() ? 0 : 1;
}

int lockAndHold(const std::filesystem::path& file) {
    auto opened = zov::files::File::openForWriting(file, zov::files::WriteMode::Append);
    if (!opened.ok() || !opened.value().lockWhole().ok() || !print("locked")) return 1;
    Sleep(INFINITE);
    return 0;
}

int replaceForever(const std::filesystem::path& folder, int first) {
    const std::filesystem::path target = folder / L"target";
    const std::filesystem::path next = folder / L"target.new";
    for (int number = first;; ++number) {
        auto opened = zov::files::File::openForWriting(next, zov::files::WriteMode::Truncate);
        if (!opened.ok()) return 1;
        zov::files::File& file = opened.value();
        if (!file.writeAll(replacementVersion(number)).ok() || !file.flushToDisk().ok() ||
            !file.close().ok() || !zov::files::replaceFile(next, target).ok() ||
            !print(std::to_string(number))) {
            return 1;
        }
    }
}

}  // namespace

ScratchFolder::ScratchFolder() {
    static std::atomic<int> made{0};
    wchar_t temporary[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temporary);
    path_ =
        std::filesystem::path(temporary) /
        (L"zov-files-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string replacementVersion(int number) {
    const std::string tag = std::to_string(number);
    return "version " + tag + "\n" + std::string(256 * 1024, char('a' + number % 26)) + "\nend " +
           tag + "\n";
}

std::optional<int> wholeVersion(const std::string& content) {
    constexpr std::string_view kStart = "version ";
    if (content.compare(0, kStart.size(), kStart) != 0) return std::nullopt;
    const int number = std::atoi(content.c_str() + kStart.size());
    if (content != replacementVersion(number)) return std::nullopt;
    return number;
}

ChildProcess::ChildProcess(const std::wstring& mode, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&output_, &write, &inherited, 0)) return;
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    const std::wstring program = executablePath().native();
    std::wstring line = L"\"" + program + L"\" --child " + mode + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &info)) {
        process_ = info.hProcess;
        CloseHandle(info.hThread);
    }
    // Only the child writes now: its exit ends the parent's reads.
    CloseHandle(write);
}

ChildProcess::~ChildProcess() {
    if (process_ != nullptr) {
        kill();
        CloseHandle(process_);
    }
    if (output_ != nullptr) CloseHandle(output_);
}

std::optional<std::string> ChildProcess::readLine() {
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        char chunk[256];
        DWORD got = 0;
        if (!ReadFile(output_, chunk, sizeof chunk, &got, nullptr) || got == 0) return std::nullopt;
        buffered_.append(chunk, got);
    }
}

void ChildProcess::kill() {
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 9);
        WaitForSingleObject(process_, kExitLimitMs);
    }
}

std::optional<DWORD> ChildProcess::waitForExit() {
    if (WaitForSingleObject(process_, kExitLimitMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

int runChild(int argc, wchar_t** argv) {
    const std::wstring_view mode = argc > 2 ? argv[2] : L"";
    if (mode == L"append-after-lock" && argc == 5) return appendAfterLock(argv[3], utf8(argv[4]));
    if (mode == L"lock-and-hold" && argc == 4) return lockAndHold(argv[3]);
    if (mode == L"replace-forever" && argc == 5) return replaceForever(argv[3], _wtoi(argv[4]));
    return 2;
}

}  // namespace wintest
