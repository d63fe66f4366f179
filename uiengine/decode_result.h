#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace uiengine {

// Why bytes could not be decoded, and where the reader stood when it gave up.
struct DecodeError {
    std::string message;
    std::size_t offset = 0;
};

// A decoded T or the error that stopped decoding. Bytes on a channel come from
// another component, so a malformed message is an outcome to handle rather than
// an exception or a crash.
template <typename T>
class DecodeResult {
public:
    DecodeResult(T value) : outcome_(std::move(value)) {}
    DecodeResult(DecodeError error) : outcome_(std::move(error)) {}

    bool ok() const { return outcome_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T& value() const& { return std::get<0>(outcome_); }
    T&& value() && { return std::get<0>(std::move(outcome_)); }
    // Only when !ok().
    const DecodeError& error() const { return std::get<1>(outcome_); }

private:
    std::variant<T, DecodeError> outcome_;
};

}  // namespace uiengine
