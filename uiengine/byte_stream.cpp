/*
 * Packs numbers, sizes and raw bytes into a growing buffer, low byte first, and unpacks them
 * again. The writer makes room through Reserve, so growth leaves no unwiped old block behind. The
 * reader compares the remaining length before touching bytes and reports a shortage through Fail,
 * which keeps the first error. Both sides must make matching calls in the same order, alignment
 * included, because these fields carry no type of their own.
 */
#include "byte_stream.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <limits>

namespace uiengine {
namespace {

constexpr std::uint8_t kTwoByteSizeMarker = 254;
constexpr std::uint8_t kFourByteSizeMarker = 255;

// Zeroes memory in a way the compiler may not drop as a dead store, on every
// platform the UI engine is built for.
void ZeroBytes(void* memory, std::size_t size) {
#if defined(_WIN32)
    volatile auto* bytes = static_cast<volatile unsigned char*>(memory);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
#else
    explicit_bzero(memory, size);
#endif
}

}  // namespace

void WipeBytes(ByteBuffer& bytes) {
    if (bytes.capacity() == 0) {
        return;  // no block, and data() may be null
    }
    // Growing to the capacity never reallocates and makes the spare bytes part
    // of the value, so the zeroing below may touch them.
    bytes.resize(bytes.capacity());
    ZeroBytes(bytes.data(), bytes.size());
    bytes.clear();
}

// Needs no check for zero capacity, unlike WipeBytes, because a string's data() is never null.
void WipeText(std::string& text) {
    text.resize(text.capacity());
    ZeroBytes(text.data(), text.size());
    text.clear();
}

// A vector left to grow by itself would free its old block with the contents still in it, so the
// bytes are copied to a larger block and the old one is wiped first. Doubling keeps repeated
// one-byte writes cheap: with 16 of 16 bytes used, one more needs 17 and reserves 32.
void ByteWriter::Reserve(std::size_t more) {
    const std::size_t needed = buffer_.size() + more;
    if (needed <= buffer_.capacity()) {
        return;
    }
    ByteBuffer larger;
    larger.reserve(std::max(needed, 2 * buffer_.capacity()));
    larger.assign(buffer_.begin(), buffer_.end());
    WipeBytes(buffer_);
    buffer_.swap(larger);
}

// The view must not point into this writer's own buffer, because Reserve may wipe and release that
// block before the insert reads it.
void ByteWriter::WriteBytes(std::string_view bytes) {
    Reserve(bytes.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::WriteInt32(std::int32_t value) {
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
}

void ByteWriter::WriteInt64(std::int64_t value) {
    WriteLittleEndian(static_cast<std::uint64_t>(value), 8);
}

void ByteWriter::WriteDouble(double value) {
    WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}

// A size of 253 takes one byte. 254 would look like a marker, so it is written as 254, 254, 0, and
// 300, which is 0x012C, as 254, 0x2C, 0x01.
void ByteWriter::WriteSize(std::size_t size) {
    if (size < kTwoByteSizeMarker) {
        WriteByte(static_cast<std::uint8_t>(size));
    } else if (size <= std::numeric_limits<std::uint16_t>::max()) {
        WriteByte(kTwoByteSizeMarker);
        WriteLittleEndian(size, 2);
    } else {
        WriteByte(kFourByteSizeMarker);
        WriteLittleEndian(size, 4);
    }
}

void ByteWriter::AlignTo(std::size_t alignment) {
    while (buffer_.size() % alignment != 0) {
        WriteByte(0);
    }
}

void ByteWriter::WriteLittleEndian(std::uint64_t value, std::size_t byteCount) {
    for (std::size_t i = 0; i < byteCount; ++i) {
        WriteByte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

bool ByteReader::ReadByte(std::uint8_t& value) {
    if (remaining() < 1) {
        return Fail("unexpected end of message");
    }
    value = bytes_[offset_++];
    return true;
}

bool ByteReader::ReadBytes(std::size_t count, std::string_view& bytes) {
    // Compared this way round because offset_ + count could overflow for a huge count.
    if (remaining() < count) {
        return Fail("size beyond the end of the message");
    }
    bytes = std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset_), count);
    offset_ += count;
    return true;
}

bool ByteReader::ReadInt32(std::int32_t& value) {
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(4, raw)) {
        return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    return true;
}

bool ByteReader::ReadInt64(std::int64_t& value) {
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(8, raw)) {
        return false;
    }
    value = static_cast<std::int64_t>(raw);
    return true;
}

bool ByteReader::ReadDouble(double& value) {
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(8, raw)) {
        return false;
    }
    value = std::bit_cast<double>(raw);
    return true;
}

bool ByteReader::ReadSize(std::uint32_t& size) {
    std::uint8_t first = 0;
    if (!ReadByte(first)) {
        return false;
    }
    // Below 254 the first byte is the size itself; after a marker, raw is overwritten by the wider
    // read.
    std::uint64_t raw = first;
    if (first == kTwoByteSizeMarker && !ReadLittleEndian(2, raw)) {
        return false;
    }
    if (first == kFourByteSizeMarker && !ReadLittleEndian(4, raw)) {
        return false;
    }
    size = static_cast<std::uint32_t>(raw);
    return true;
}

bool ByteReader::AlignTo(std::size_t alignment) {
    // At offset 13 with alignment 8 this gives (8 - 5) % 8 = 3; at offset 16 the outer modulo
    // turns 8 into 0. The padding bytes are skipped without looking at their values.
    const std::size_t padding = (alignment - offset_ % alignment) % alignment;
    if (remaining() < padding) {
        return Fail("unexpected end of message");
    }
    offset_ += padding;
    return true;
}

bool ByteReader::Fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = DecodeError{std::move(message), offset_};
    }
    return false;
}

bool ByteReader::ReadLittleEndian(std::size_t byteCount, std::uint64_t& value) {
    if (remaining() < byteCount) {
        return Fail("unexpected end of message");
    }
    value = 0;
    for (std::size_t i = 0; i < byteCount; ++i) {
        // Widened before the shift: a byte promotes to int, which is too narrow for shifts of up
        // to 56 bits.
        value |= static_cast<std::uint64_t>(bytes_[offset_ + i]) << (8 * i);
    }
    offset_ += byteCount;
    return true;
}

}  // namespace uiengine
