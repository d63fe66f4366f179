#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "byte_stream.h"

namespace uiengine::test {

// Builds a message from byte values and raw text runs, e.g.
// Bytes{7, 3} + Raw("abc").
class Bytes {
public:
    Bytes(std::initializer_list<int> values) {
        for (int value : values) buffer_.push_back(static_cast<std::uint8_t>(value));
    }
    Bytes(ByteBuffer buffer) : buffer_(std::move(buffer)) {}

    Bytes operator+(const Bytes& tail) const {
        ByteBuffer joined = buffer_;
        joined.insert(joined.end(), tail.buffer_.begin(), tail.buffer_.end());
        return Bytes(joined);
    }
    operator ByteView() const { return buffer_; }
    const ByteBuffer& buffer() const { return buffer_; }

private:
    ByteBuffer buffer_;
};

inline Bytes Raw(std::string_view text) { return Bytes(ByteBuffer(text.begin(), text.end())); }

inline Bytes Repeat(int value, std::size_t count) {
    return Bytes(ByteBuffer(count, static_cast<std::uint8_t>(value)));
}

}  // namespace uiengine::test
