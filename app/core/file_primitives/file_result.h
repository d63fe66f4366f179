#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace zov::files {

// Why a file primitive failed: what it was doing, on which path, and the
// system's own code (errno on POSIX, GetLastError() on Windows), left for the
// caller to word.
struct FileError {
    enum class Kind {
        System,
        // A level of the path that another user owns or may change; no
        // system call failed, so `code` is empty.
        UnsafeFolder,
    };
    Kind kind = Kind::System;
    std::string operation;
    std::filesystem::path path;
    std::error_code code;
};

// The system's description of `code`, in UTF-8.
std::string systemMessage(const std::error_code& code);

// A value or the failure that prevented it. Failures are values, as in the
// stores above this layer, so that no caller can let one pass unseen.
template <typename T>
class [[nodiscard]] FileResult {
public:
    FileResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    FileResult(FileError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    // Only when ok().
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    // Only when !ok().
    const FileError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, FileError> state_;
};

template <>
class [[nodiscard]] FileResult<void> {
public:
    FileResult() = default;
    FileResult(FileError error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    const FileError& error() const { return *error_; }

private:
    std::optional<FileError> error_;
};

}  // namespace zov::files
