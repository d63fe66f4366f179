#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode_result.h"

namespace uiengine {

using ByteBuffer = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Appends little-endian fields to a buffer. Offsets are counted from the start
// of the buffer, which is the start of the message, because doubles are
// aligned relative to it.
class ByteWriter {
public:
    explicit ByteWriter(ByteBuffer& buffer) : buffer_(buffer) {}

    void WriteByte(std::uint8_t value) { buffer_.push_back(value); }
    void WriteBytes(std::string_view bytes);
    void WriteInt32(std::int32_t value);
    void WriteInt64(std::int64_t value);
    void WriteDouble(double value);
    // One byte below 254, else a marker byte and a 16- or 32-bit size.
    void WriteSize(std::size_t size);
    void AlignTo(std::size_t alignment);

private:
    void WriteLittleEndian(std::uint64_t value, std::size_t byteCount);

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
