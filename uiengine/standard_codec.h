#pragma once

#include "byte_stream.h"
#include "decode_result.h"
#include "encodable_value.h"

namespace uiengine {

// The standard binary codec of the UI engine's channels. Each value is a type
// byte and its payload:
//   0 null, 1 true, 2 false, 3 int32 (4 bytes LE), 4 int64 (8 bytes LE),
//   6 double (padding up to a multiple of 8 from the message start, then 8 bytes LE),
//   7 UTF-8 text (size, bytes), 12 list (size, values), 13 map (size, key/value pairs).
// A size below 254 is one byte; 254 is followed by a uint16 LE, 255 by a uint32 LE.
// On this channel map keys are texts, and the decoder refuses any other key.

// Containers nested deeper than this are refused, so a hostile message cannot
// exhaust the stack of the recursive reader.
inline constexpr int kMaxNestingDepth = 64;

ByteBuffer EncodeValue(const EncodableValue& value);

// Exactly one value: bytes after it are an error, since a message carries one.
DecodeResult<EncodableValue> DecodeValue(ByteView bytes);

// Building blocks for messages made of several values in one buffer.
void WriteValue(ByteWriter& writer, const EncodableValue& value);
bool ReadValue(ByteReader& reader, EncodableValue& value);

}  // namespace uiengine
