#pragma once

#include <optional>
#include <string>

#include "byte_stream.h"
#include "decode_result.h"
#include "encodable_value.h"

namespace uiengine {

// A call on a method channel: a method name and one argument (null for none).
struct MethodCall {
    std::string method;
    EncodableValue arguments;

    friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

// The answer to a method call, in one of the channel's three envelopes.
struct MethodReply {
    enum class Kind { kSuccess, kError, kNotImplemented };

    Kind kind = Kind::kNotImplemented;
    EncodableValue value;                     // kSuccess
    std::string errorCode;                    // kError
    std::optional<std::string> errorMessage;  // kError; the envelope allows null
    EncodableValue errorDetails;              // kError

    static MethodReply Success(EncodableValue value = {});
    static MethodReply Error(std::string code, std::optional<std::string> message = std::nullopt,
                             EncodableValue details = {});
    static MethodReply NotImplemented();

    friend bool operator==(const MethodReply&, const MethodReply&) = default;
};

// A call is its name (a text value) followed by its argument value.
ByteBuffer EncodeMethodCall(const MethodCall& call);
DecodeResult<MethodCall> DecodeMethodCall(ByteView bytes);

// Success: byte 0 and the value. Error: byte 1, the code (text), the message
// (text or null) and the details. Not implemented: no bytes at all.
ByteBuffer EncodeReply(const MethodReply& reply);
DecodeResult<MethodReply> DecodeReply(ByteView bytes);

}  // namespace uiengine
