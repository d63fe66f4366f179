/*
 * Turns method calls and their replies into bytes and back. A call is two values in a row, the
 * method name and the arguments. A reply is either no bytes at all for "not implemented", or an
 * envelope byte followed by one value for success or three for an error. The decoders read in that
 * same order, stop at the first failure and return the error recorded in the reader.
 */
#include "method_codec.h"

#include <utility>

#include "standard_codec.h"

namespace uiengine {
namespace {

constexpr std::uint8_t kSuccessEnvelope = 0;
constexpr std::uint8_t kErrorEnvelope = 1;

// Reads a whole value first and checks its kind afterwards, so a non-text value is already
// consumed when this fails. The what argument names the field in the error, as in "method name is
// not text".
bool ReadText(ByteReader& reader, std::string& text, const char* what) {
    EncodableValue value;
    if (!ReadValue(reader, value)) {
        return false;
    }
    if (auto* string = value.GetIf<std::string>()) {
        text = std::move(*string);
        return true;
    }
    return reader.Fail(std::string(what) + " is not text");
}

// Refuses leftover bytes, so a message that decodes but continues past its last value counts as
// malformed.
template <typename T>
DecodeResult<T> Finish(ByteReader& reader, T result) {
    if (!reader.AtEnd()) {
        reader.Fail("bytes after the end of the message");
        return reader.error();
    }
    return result;
}

}  // namespace

MethodReply MethodReply::Success(EncodableValue value) {
    MethodReply reply;
    reply.kind = Kind::kSuccess;
    reply.value = std::move(value);
    return reply;
}

MethodReply MethodReply::Error(std::string code, std::optional<std::string> message,
                               EncodableValue details) {
    MethodReply reply;
    reply.kind = Kind::kError;
    reply.errorCode = std::move(code);
    reply.errorMessage = std::move(message);
    reply.errorDetails = std::move(details);
    return reply;
}

MethodReply MethodReply::NotImplemented() { return MethodReply(); }

ByteBuffer EncodeMethodCall(const MethodCall& call) {
    ByteBuffer buffer;
    ByteWriter writer(buffer);
    WriteValue(writer, EncodableValue(call.method));
    WriteValue(writer, call.arguments);
    return buffer;
}

DecodeResult<MethodCall> DecodeMethodCall(ByteView bytes) {
    ByteReader reader(bytes);
    MethodCall call;
    // The order matters: || reads the arguments after the name, and skips them if the name failed.
    if (!ReadText(reader, call.method, "method name") || !ReadValue(reader, call.arguments)) {
        return reader.error();
    }
    return Finish(reader, std::move(call));
}

ByteBuffer EncodeReply(const MethodReply& reply) {
    ByteBuffer buffer;
    ByteWriter writer(buffer);
    switch (reply.kind) {
        case MethodReply::Kind::kSuccess:
            writer.WriteByte(kSuccessEnvelope);
            WriteValue(writer, reply.value);
            break;
        case MethodReply::Kind::kError:
            writer.WriteByte(kErrorEnvelope);
            WriteValue(writer, EncodableValue(reply.errorCode));
            // An absent message is written as null rather than left out, so the details remain the
            // third value.
            WriteValue(writer,
                       reply.errorMessage ? EncodableValue(*reply.errorMessage) : EncodableValue());
            WriteValue(writer, reply.errorDetails);
            break;
        case MethodReply::Kind::kNotImplemented:
            break;
    }
    return buffer;
}

DecodeResult<MethodReply> DecodeReply(ByteView bytes) {
    if (bytes.empty()) {
        return MethodReply::NotImplemented();
    }
    ByteReader reader(bytes);
    std::uint8_t envelope = 0;
    // Cannot fail, because the empty case has already returned.
    reader.ReadByte(envelope);
    if (envelope == kSuccessEnvelope) {
        EncodableValue value;
        if (!ReadValue(reader, value)) {
            return reader.error();
        }
        return Finish(reader, MethodReply::Success(std::move(value)));
    }
    if (envelope != kErrorEnvelope) {
        // to_string promotes the byte to int, so a first byte of 2 is reported as the number 2.
        reader.Fail("unknown reply envelope " + std::to_string(envelope));
        return reader.error();
    }
    std::string code;
    EncodableValue message;
    EncodableValue details;
    if (!ReadText(reader, code, "error code") || !ReadValue(reader, message)) {
        return reader.error();
    }
    // Null is accepted here and leaves messageText unset below, mirroring how EncodeReply writes a
    // missing message.
    if (!message.IsNull() && !message.GetIf<std::string>()) {
        reader.Fail("error message is neither text nor null");
        return reader.error();
    }
    if (!ReadValue(reader, details)) {
        return reader.error();
    }
    std::optional<std::string> messageText;
    if (auto* text = message.GetIf<std::string>()) {
        messageText = std::move(*text);
    }
    return Finish(reader,
                  MethodReply::Error(std::move(code), std::move(messageText), std::move(details)));
}

}  // namespace uiengine
