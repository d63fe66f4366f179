// Feeds arbitrary bytes to every decoder of the codec. Beyond the sanitizers'
// checks (no read past the end, no overflow, no leak), whatever decodes must
// encode to bytes that decode again to the same encoding: the decoder accepts
// nothing the encoder could not have written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "method_codec.h"
#include "standard_codec.h"

namespace {

using uiengine::ByteBuffer;
using uiengine::ByteView;

template <typename Decode, typename Encode>
void CheckStable(ByteView bytes, Decode decode, Encode encode) {
    auto decoded = decode(bytes);
    if (!decoded) {
        if (decoded.error().offset > bytes.size()) std::abort();
        return;
    }
    const ByteBuffer encoded = encode(decoded.value());
    auto again = decode(ByteView(encoded));
    if (!again || encode(again.value()) != encoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    CheckStable(bytes, uiengine::DecodeValue, uiengine::EncodeValue);
    CheckStable(bytes, uiengine::DecodeMethodCall, uiengine::EncodeMethodCall);
    CheckStable(bytes, uiengine::DecodeReply, uiengine::EncodeReply);
    return 0;
}
