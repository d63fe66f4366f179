/*
 * Writes a tree of EncodableValue as type bytes and payloads and reads it back, both by recursion.
 * WriteValue and ReadValue work on the caller's stream, so several values can follow each other in
 * one buffer; EncodeValue and DecodeValue wrap them for a message of exactly one. When reading,
 * ReadValueAt chooses by the type byte, and the list and map readers call it again for their
 * contents. Readers return false at the first failure, and DecodeValue takes the reason from the
 * ByteReader.
 */
#include "standard_codec.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "utf8.h"

namespace uiengine {
namespace {

enum TypeByte : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kDouble = 6,
    kString = 7,
    kList = 12,
    kMap = 13,
};

constexpr std::size_t kDoubleAlignment = 8;
// The smallest map entry: an empty text key (type and size) and a null value.
constexpr std::size_t kMinMapEntryBytes = 3;

// Writes map keys too, type byte included, which is why ReadMapPayload expects that byte before a
// key.
void WriteString(ByteWriter& writer, const std::string& text) {
    writer.WriteByte(kString);
    // Text that is not UTF-8 (a garbled name from the network, say) is repaired
    // rather than sent as is: the receiver refuses malformed UTF-8, and would
    // then lose the whole message instead of one character.
    if (IsValidUtf8(text)) {
        writer.WriteSize(text.size());
        writer.WriteBytes(text);
    } else {
        // The size must be taken after the repair, which turns one bad byte into three: "a", 0xFF,
        // "b" grows from 3 bytes to 5.
        const std::string repaired = CoerceToUtf8(text);
        writer.WriteSize(repaired.size());
        writer.WriteBytes(repaired);
    }
}

bool ReadValueAt(ByteReader& reader, EncodableValue& value, int depth);

// The caller has already consumed the type byte. The result is a view, so a caller that keeps the
// text copies it into a std::string.
bool ReadStringPayload(ByteReader& reader, std::string_view& text) {
    std::uint32_t size = 0;
    if (!reader.ReadSize(size) || !reader.ReadBytes(size, text)) {
        return false;
    }
    if (!IsValidUtf8(text)) {
        return reader.Fail("text is not valid UTF-8");
    }
    return true;
}

bool ReadListPayload(ByteReader& reader, EncodableValue& value, int depth) {
    std::uint32_t size = 0;
    if (!reader.ReadSize(size)) {
        return false;
    }
    // Every element takes at least one byte, so the size is checked against the
    // bytes left before anything is reserved for it.
    if (size > reader.remaining()) {
        return reader.Fail("list size beyond the end of the message");
    }
    EncodableList list;
    list.reserve(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        // The new element is filled in place. On failure the partial list is dropped and `value`
        // keeps what it held.
        if (!ReadValueAt(reader, list.emplace_back(), depth)) {
            return false;
        }
    }
    value = EncodableValue(std::move(list));
    return true;
}

bool ReadMapPayload(ByteReader& reader, EncodableValue& value, int depth) {
    std::uint32_t size = 0;
    if (!reader.ReadSize(size)) {
        return false;
    }
    // Dividing the bytes left avoids the overflow that multiplying the size could cause with a
    // 32-bit size_t. With 8 bytes left, 8 / 3 allows 2 entries.
    if (size > reader.remaining() / kMinMapEntryBytes) {
        return reader.Fail("map size beyond the end of the message");
    }
    std::vector<EncodableMap::Entry> entries;
    entries.reserve(size);
    // Holds the reader's views, not views of the copies in `entries`, so finding a repeat needs no
    // second copy of a key.
    std::unordered_set<std::string_view> keys;
    keys.reserve(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        std::uint8_t keyType = 0;
        if (!reader.ReadByte(keyType)) {
            return false;
        }
        if (keyType != kString) {
            return reader.Fail("map key is not text");
        }
        std::string_view key;
        if (!ReadStringPayload(reader, key)) {
            return false;
        }
        if (!keys.insert(key).second) {
            return reader.Fail("map key repeated");
        }
        EncodableValue entryValue;
        if (!ReadValueAt(reader, entryValue, depth)) {
            return false;
        }
        entries.emplace_back(std::string(key), std::move(entryValue));
    }
    value = EncodableValue(EncodableMap(std::move(entries)));
    return true;
}

// `depth` is the number of containers around this value, 0 for the outermost.
bool ReadValueAt(ByteReader& reader, EncodableValue& value, int depth) {
    std::uint8_t type = 0;
    if (!reader.ReadByte(type)) {
        return false;
    }
    switch (type) {
        case kNull:
            value = EncodableValue();
            return true;
        case kTrue:
        case kFalse:
            value = EncodableValue(type == kTrue);
            return true;
        case kInt32: {
            std::int32_t number = 0;
            if (!reader.ReadInt32(number)) return false;
            value = EncodableValue(number);
            return true;
        }
        case kInt64: {
            std::int64_t number = 0;
            if (!reader.ReadInt64(number)) return false;
            value = EncodableValue(number);
            return true;
        }
        case kDouble: {
            double number = 0;
            // The padding comes after the type byte, as in WriteValue; both sides must skip the
            // same bytes or the payload is read from the wrong place.
            if (!reader.AlignTo(kDoubleAlignment) || !reader.ReadDouble(number)) return false;
            value = EncodableValue(number);
            return true;
        }
        case kString: {
            std::string_view text;
            if (!ReadStringPayload(reader, text)) return false;
            value = EncodableValue(std::string(text));
            return true;
        }
        case kList:
        case kMap:
            // Only containers are checked: a text inside the 64th nested list arrives with depth
            // 64 and is read, while a 65th list there is refused.
            if (depth >= kMaxNestingDepth) {
                return reader.Fail("containers nested too deeply");
            }
            return type == kList ? ReadListPayload(reader, value, depth + 1)
                                 : ReadMapPayload(reader, value, depth + 1);
        default:
            // The byte is converted as an integer, so a type of 5 is reported as "unknown type
            // byte 5".
            return reader.Fail("unknown type byte " + std::to_string(type));
    }
}

}  // namespace

void WriteValue(ByteWriter& writer, const EncodableValue& value) {
    // Each GetIf below asks for the type that kind() has just reported, so its result is
    // dereferenced without a null check.
    switch (value.kind()) {
        case EncodableValue::Kind::kNull:
            writer.WriteByte(kNull);
            break;
        case EncodableValue::Kind::kBool:
            writer.WriteByte(*value.GetIf<bool>() ? kTrue : kFalse);
            break;
        case EncodableValue::Kind::kInt32:
            writer.WriteByte(kInt32);
            writer.WriteInt32(*value.GetIf<std::int32_t>());
            break;
        case EncodableValue::Kind::kInt64:
            writer.WriteByte(kInt64);
            writer.WriteInt64(*value.GetIf<std::int64_t>());
            break;
        case EncodableValue::Kind::kDouble:
            writer.WriteByte(kDouble);
            // With the type byte at offset 0 the position is 1, so seven bytes of padding put the
            // number at offset 8.
            writer.AlignTo(kDoubleAlignment);
            writer.WriteDouble(*value.GetIf<double>());
            break;
        case EncodableValue::Kind::kString:
            WriteString(writer, *value.GetIf<std::string>());
            break;
        case EncodableValue::Kind::kList: {
            const auto& list = *value.GetIf<EncodableList>();
            writer.WriteByte(kList);
            // Counts elements, not bytes: a list of two nulls is written as 12, 2, 0, 0.
            writer.WriteSize(list.size());
            for (const EncodableValue& element : list) {
                WriteValue(writer, element);
            }
            break;
        }
        case EncodableValue::Kind::kMap: {
            const auto& map = *value.GetIf<EncodableMap>();
            writer.WriteByte(kMap);
            // A map from "a" to true is written as 13, 1, then 7, 1, 97 for the key and 1 for the
            // value.
            writer.WriteSize(map.size());
            for (const auto& [key, entryValue] : map) {
                WriteString(writer, key);
                WriteValue(writer, entryValue);
            }
            break;
        }
    }
}

bool ReadValue(ByteReader& reader, EncodableValue& value) { return ReadValueAt(reader, value, 0); }

ByteBuffer EncodeValue(const EncodableValue& value) {
    ByteBuffer buffer;
    ByteWriter writer(buffer);
    WriteValue(writer, value);
    return buffer;
}

DecodeResult<EncodableValue> DecodeValue(ByteView bytes) {
    ByteReader reader(bytes);
    EncodableValue value;
    if (!ReadValue(reader, value)) {
        return reader.error();
    }
    // The bytes 0, 0 hold a complete null and one byte more, so they are refused here although
    // ReadValue succeeded.
    if (!reader.AtEnd()) {
        reader.Fail("bytes after the end of the value");
        return reader.error();
    }
    return value;
}

}  // namespace uiengine
