// Bytes that are not a well-formed message are refused with a decode error,
// never a crash, a hang or a read past the end (the sanitizer build and the
// fuzzer watch for those).
#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "method_codec.h"
#include "standard_codec.h"

namespace uiengine {
namespace {

using test::Bytes;
using test::Raw;

// `depth` lists, each holding the next, around a null.
Bytes NestedLists(int depth) {
    // Each level adds two bytes, a list type byte and a size of one, so NestedLists(2) is 12 1 12
    // 1 0. The loop writes them flat, without recursion, which keeps a depth of 100000 cheap to
    // build (200001 bytes) and leaves the decoder as the only code put under strain.
    ByteBuffer bytes;
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), {12, 1});
    bytes.push_back(0);
    return Bytes(bytes);
}

// Shared by the value, call and reply tables; `name` becomes the end of the test's name, so it
// must be unique within its table and hold letters and digits only.
struct MalformedCase {
    const char* name;
    Bytes bytes;
};

class MalformedValueTest : public ::testing::TestWithParam<MalformedCase> {};

// The assertion has to stop the test when decoding succeeds, because the lines after it read an
// error that would not exist. The offset may equal the buffer size, since a decoder can run out of
// input exactly at the end; for the empty case 0 is the only offset allowed.
TEST_P(MalformedValueTest, IsADecodeError) {
    DecodeResult<EncodableValue> decoded = DecodeValue(GetParam().bytes);
    ASSERT_FALSE(decoded);
    EXPECT_FALSE(decoded.error().message.empty());
    EXPECT_LE(decoded.error().offset, GetParam().bytes.buffer().size());
}

// Each entry breaks one rule. In "TextSizeBeyondEnd" the size says five bytes and three follow.
// The sizes near four gigabytes would wrap a 32-bit sum of offset and size, or ask for a huge
// allocation if memory were reserved before the size is checked against the bytes left.
// "NestedFarTooDeep" would exhaust the stack of a decoder that recursed before looking at the
// depth.
const MalformedCase kMalformedValues[] = {
    {"Empty", Bytes{}},
    {"UnknownTypeByte5", Bytes{5, 0}},
    {"TypedDataNotSupported", Bytes{8, 0}},
    {"UnknownTypeByte255", Bytes{255}},
    {"Int32Short", Bytes{3, 1, 0, 0}},
    {"Int64Short", Bytes{4, 1, 0, 0, 0, 0, 0, 0}},
    {"DoubleMissingPadding", Bytes{6, 0, 0}},
    {"DoubleShort", Bytes{6, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
    {"TextSizeBeyondEnd", Bytes{7, 5} + Raw("abc")},
    {"TwoByteSizeCut", Bytes{7, 254, 1}},
    {"FourByteSizeCut", Bytes{7, 255, 1, 0, 0}},
    {"TextSizeNearFourGigabytes", Bytes{7, 255, 0xFF, 0xFF, 0xFF, 0xFF} + Raw("a")},
    {"ListSizeBeyondEnd", Bytes{12, 3, 0, 0}},
    {"ListSizeNearFourGigabytes", Bytes{12, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
    {"MapSizeNearFourGigabytes", Bytes{13, 255, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0}},
    {"MapValueMissing", Bytes{13, 1, 7, 1} + Raw("k")},
    {"MapKeyInt32", Bytes{13, 1, 3, 1, 0, 0, 0, 0}},
    {"MapKeyNull", Bytes{13, 1, 0, 0}},
    {"MapKeyList", Bytes{13, 1, 12, 0, 0}},
    {"MapKeyRepeated", Bytes{13, 2, 7, 1} + Raw("a") + Bytes{0, 7, 1} + Raw("a") + Bytes{1}},
    {"TextInvalidUtf8", Bytes{7, 2, 0xC3, 0x28}},
    {"TextOverlongSlash", Bytes{7, 2, 0xC0, 0xAF}},
    {"TextSurrogate", Bytes{7, 3, 0xED, 0xA0, 0x80}},
    {"TextBeyondU10FFFF", Bytes{7, 4, 0xF4, 0x90, 0x80, 0x80}},
    {"TextCutInsideCharacter", Bytes{7, 1, 0xC3}},
    {"MapKeyInvalidUtf8", Bytes{13, 1, 7, 1, 0xFF, 0}},
    {"TrailingByte", Bytes{0, 0}},
    {"TrailingAfterList", Bytes{12, 0, 1}},
    {"NestedTooDeep", NestedLists(kMaxNestingDepth + 1)},
    {"NestedFarTooDeep", NestedLists(100000)},
};

INSTANTIATE_TEST_SUITE_P(Values, MalformedValueTest, ::testing::ValuesIn(kMalformedValues),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts the lists alone: the null inside the innermost one adds no level, so exactly
// kMaxNestingDepth lists decode and one more is refused.
TEST(MalformedValueTest, NestingLimitIsExact) {
    EXPECT_TRUE(DecodeValue(NestedLists(kMaxNestingDepth)));
    EXPECT_FALSE(DecodeValue(NestedLists(kMaxNestingDepth + 1)));
}

// Every proper prefix of a valid message is refused: the decoder notices the
// missing bytes wherever the cut falls.
TEST(TruncatedMessageTest, EveryPrefixOfAValidMessageIsRefused) {
    // Chosen so that cuts fall in many kinds of places: inside a two-byte character, an eight-byte
    // integer, a double and its padding, and inside a size prefix, because 300 characters no
    // longer fit a one-byte size.
    const EncodableValue value = EncodableMap{
        {"state", "ligação"},
        {"numbers", EncodableList{std::int32_t{-1}, std::int64_t{1} << 40, 2.5, true, false}},
        {"empty", EncodableValue()},
        {"long", std::string(300, 'z')},
    };
    const MethodCall call{"callRecord", value};
    const MethodReply error = MethodReply::Error("sip", "falhou", value);
    // The decoders return different result types, so each is wrapped in a lambda without captures
    // that reduces the result to a bool and converts to a plain function pointer. That lets one
    // loop serve all four messages.
    const struct {
        const char* what;
        ByteBuffer bytes;
        bool (*decodes)(ByteView);
    } messages[] = {
        {"value", EncodeValue(value), [](ByteView b) { return DecodeValue(b).ok(); }},
        {"method call", EncodeMethodCall(call),
         [](ByteView b) { return DecodeMethodCall(b).ok(); }},
        {"success reply", EncodeReply(MethodReply::Success(value)),
         [](ByteView b) { return DecodeReply(b).ok(); }},
        {"error reply", EncodeReply(error), [](ByteView b) { return DecodeReply(b).ok(); }},
    };
    for (const auto& message : messages) {
        // The whole message must decode first; otherwise refusing its prefixes would prove
        // nothing.
        ASSERT_TRUE(message.decodes(message.bytes)) << message.what;
        // An empty reply is the valid "not implemented" envelope, so replies are
        // cut from one byte on.
        for (std::size_t length = 1; length < message.bytes.size(); ++length) {
            EXPECT_FALSE(message.decodes(ByteView(message.bytes).first(length)))
                << message.what << " cut to " << length << " bytes";
        }
    }
    // The loop starts at one byte, so the empty input is checked here for the two decoders that
    // must refuse it.
    EXPECT_FALSE(DecodeValue(ByteView()).ok());
    EXPECT_FALSE(DecodeMethodCall(ByteView()).ok());
}

class MalformedMethodCallTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedMethodCallTest, IsADecodeError) {
    EXPECT_FALSE(DecodeMethodCall(GetParam().bytes));
}

// A call is a text value followed by exactly one argument value. Even a null argument takes a
// byte, so "hold" alone is incomplete; in the last entry the first 0 completes the call and the
// second is left over.
const MalformedCase kMalformedCalls[] = {
    {"NameIsInt32", Bytes{3, 1, 0, 0, 0, 0}},
    {"NameIsNull", Bytes{0, 0}},
    {"ArgumentMissing", Bytes{7, 4} + Raw("hold")},
    {"TrailingAfterArgument", Bytes{7, 4} + Raw("hold") + Bytes{0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Calls, MalformedMethodCallTest, ::testing::ValuesIn(kMalformedCalls),
                         [](const auto& info) { return std::string(info.param.name); });

class MalformedReplyTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedReplyTest, IsADecodeError) { EXPECT_FALSE(DecodeReply(GetParam().bytes)); }

// The first byte selects the envelope: 0 is followed by one value, 1 by code, message and details.
// The message may be null but the code may not. In "ErrorDetailsMissing" the 0 after 'x' is
// therefore the message, and nothing is left for the details.
const MalformedCase kMalformedReplies[] = {
    {"UnknownEnvelope", Bytes{2, 0}},
    {"SuccessWithoutValue", Bytes{0}},
    {"SuccessTrailing", Bytes{0, 0, 0}},
    {"ErrorCodeNotText", Bytes{1, 0, 0, 0}},
    {"ErrorMessageInt32", Bytes{1, 7, 1, 'x', 3, 1, 0, 0, 0, 0}},
    {"ErrorDetailsMissing", Bytes{1, 7, 1, 'x', 0}},
    {"ErrorTrailing", Bytes{1, 7, 1, 'x', 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Replies, MalformedReplyTest, ::testing::ValuesIn(kMalformedReplies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uiengine
