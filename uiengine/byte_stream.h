#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode_result.h"

namespace uiengine {

using ByteBuffer = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Zero every byte the container owns, its spare capacity included, and leave
// it empty. Messages may carry a password, and the heap hands freed blocks
// out again with their old contents.
void WipeBytes(ByteBuffer& bytes);
void WipeText(std::string& text);

// A buffer that is wiped when it goes away, for bytes in flight between the
// two sides.
class WipedBuffer {
public:
    WipedBuffer() = default;
    explicit WipedBuffer(ByteBuffer bytes) : bytes_(std::move(bytes)) {}
    WipedBuffer(const WipedBuffer& other) = default;
    WipedBuffer(WipedBuffer&& other) noexcept = default;
    WipedBuffer& operator=(const WipedBuffer&) = delete;
    WipedBuffer& operator=(WipedBuffer&&) = delete;
    ~WipedBuffer() { WipeBytes(bytes_); }

    const ByteBuffer& bytes() const { return bytes_; }

private:
    ByteBuffer bytes_;
};

// Appends little-endian fields to a buffer. Offsets are counted from the start
// of the buffer, which is the start of the message, because doubles are
// aligned relative to it.
class ByteWriter {
public:
    explicit ByteWriter(ByteBuffer& buffer) : buffer_(buffer) {}

    void WriteByte(std::uint8_t value) {
        Reserve(1);
        buffer_.push_back(value);
    }
    void WriteBytes(std::string_view bytes);
    void WriteInt32(std::int32_t value);
    void WriteInt64(std::int64_t value);
    void WriteDouble(double value);
    // One byte below 254, else a marker byte and a 16- or 32-bit size.
    void WriteSize(std::size_t size);
    void AlignTo(std::size_t alignment);

private:
    void WriteLittleEndian(std::uint64_t value, std::size_t byteCount);
    // Makes room for `more` bytes; an outgrown block is wiped before release.
    void Reserve(std::size_t more);

    ByteBuffer& buffer_;
};

// Reads little-endian fields from a message without ever reading past its end.
// Every read returns false once the bytes run out or a rule is broken; the first
// failure is kept with the offset where it happened.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return bytes_.size() - offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    bool ReadByte(std::uint8_t& value);
    // A view into the message, valid as long as the message is.
    bool ReadBytes(std::size_t count, std::string_view& bytes);
    bool ReadInt32(std::int32_t& value);
    bool ReadInt64(std::int64_t& value);
    bool ReadDouble(double& value);
    bool ReadSize(std::uint32_t& size);
    bool AlignTo(std::size_t alignment);

    // Records the failure (unless one is already recorded) and returns false,
    // so a caller can write `return reader.Fail("...")`.
    bool Fail(std::string message);
    DecodeError error() const { return error_; }

private:
    bool ReadLittleEndian(std::size_t byteCount, std::uint64_t& value);

    ByteView bytes_;
    std::size_t offset_ = 0;
    bool failed_ = false;
    DecodeError error_;
};

}  // namespace uiengine
