// The exact bytes the codec writes: the other side of the channel reads them
// with its own decoder, so every layout detail is part of the contract.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "bytes.h"
#include "method_codec.h"
#include "standard_codec.h"

namespace uiengine {
namespace {

using test::Bytes;
using test::Raw;
using test::Repeat;

struct ValueBytesCase {
    const char* name;
    EncodableValue value;
    Bytes expected;
};

class ValueBytesTest : public ::testing::TestWithParam<ValueBytesCase> {};

TEST_P(ValueBytesTest, EncodesToTheStandardLayoutAndBack) {
    const ValueBytesCase& c = GetParam();
    EXPECT_EQ(EncodeValue(c.value), c.expected.buffer());
    DecodeResult<EncodableValue> decoded = DecodeValue(c.expected);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded.value().kind(), c.value.kind());
    EXPECT_EQ(decoded.value(), c.value);
}

const ValueBytesCase kValueBytes[] = {
    {"Null", EncodableValue(), Bytes{0}},
    {"True", EncodableValue(true), Bytes{1}},
    {"False", EncodableValue(false), Bytes{2}},
    {"Int32", EncodableValue(std::int32_t{6}), Bytes{3, 6, 0, 0, 0}},
    {"Int32Negative", EncodableValue(std::int32_t{-2}), Bytes{3, 0xFE, 0xFF, 0xFF, 0xFF}},
    {"Int64", EncodableValue(std::int64_t{6}), Bytes{4, 6, 0, 0, 0, 0, 0, 0, 0}},
    {"Int64Large", EncodableValue(std::int64_t{1700000000123}),
     Bytes{4, 0x7B, 0x68, 0xE5, 0xCF, 0x8B, 0x01, 0, 0}},
    // The double starts at offset 8: seven zero bytes pad after the type byte.
    {"Double", EncodableValue(6.0),
     Bytes{6, 0, 0, 0, 0, 0, 0, 0} + Bytes{0, 0, 0, 0, 0, 0, 0x18, 0x40}},
    {"DoubleNegative", EncodableValue(-30.0),
     Bytes{6, 0, 0, 0, 0, 0, 0, 0} + Bytes{0, 0, 0, 0, 0, 0, 0x3E, 0xC0}},
    {"EmptyText", EncodableValue(""), Bytes{7, 0}},
    {"Text", EncodableValue("udp"), Bytes{7, 3} + Raw("udp")},
    // The size counts UTF-8 bytes, not characters.
    {"TextWithAccents", EncodableValue("ção"), Bytes{7, 5, 0xC3, 0xA7, 0xC3, 0xA3, 'o'}},
    {"Text253", EncodableValue(std::string(253, 'x')), Bytes{7, 253} + Repeat('x', 253)},
    {"Text254", EncodableValue(std::string(254, 'x')), Bytes{7, 254, 254, 0} + Repeat('x', 254)},
    {"Text65535", EncodableValue(std::string(65535, 'x')),
     Bytes{7, 254, 0xFF, 0xFF} + Repeat('x', 65535)},
    {"Text65536", EncodableValue(std::string(65536, 'x')),
     Bytes{7, 255, 0, 0, 1, 0} + Repeat('x', 65536)},
    {"EmptyList", EncodableValue(EncodableList{}), Bytes{12, 0}},
    {"List", EncodableValue(EncodableList{std::int32_t{1}, EncodableValue()}),
     Bytes{12, 2, 3, 1, 0, 0, 0, 0}},
    // Alignment counts from the start of the message, not of the double's parent.
    {"DoubleInsideList", EncodableValue(EncodableList{true, 1.5}),
     Bytes{12, 2, 1, 6, 0, 0, 0, 0} + Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
    {"EmptyMap", EncodableValue(EncodableMap{}), Bytes{13, 0}},
    // Entries in the order they were set, not sorted.
    {"MapInInsertionOrder",
     EncodableValue(EncodableMap{{"state", "online"}, {"code", std::int32_t{2}}}),
     Bytes{13, 2, 7, 5} + Raw("state") + Bytes{7, 6} + Raw("online") + Bytes{7, 4} + Raw("code") +
         Bytes{3, 2, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ValueBytesTest, ::testing::ValuesIn(kValueBytes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodecKindsTest, Int32Int64AndDoubleOfTheSameNumberStayApart) {
    const EncodableValue int32Six(std::int32_t{6});
    const EncodableValue int64Six(std::int64_t{6});
    const EncodableValue doubleSix(6.0);

    EXPECT_NE(int32Six, int64Six);
    EXPECT_NE(int32Six, doubleSix);
    EXPECT_NE(int64Six, doubleSix);
    EXPECT_NE(EncodeValue(int32Six), EncodeValue(doubleSix));
    EXPECT_NE(EncodeValue(int32Six), EncodeValue(int64Six));

    // A receiver that needs a double can tell the integer apart after decoding.
    const EncodableValue decoded = DecodeValue(EncodeValue(int32Six)).value();
    EXPECT_EQ(decoded.GetIf<double>(), nullptr);
    ASSERT_NE(decoded.GetIf<std::int32_t>(), nullptr);
    EXPECT_EQ(*decoded.GetIf<std::int32_t>(), 6);
    EXPECT_EQ(DecodeValue(EncodeValue(doubleSix)).value().kind(), EncodableValue::Kind::kDouble);
    EXPECT_EQ(DecodeValue(EncodeValue(int64Six)).value().kind(), EncodableValue::Kind::kInt64);
}

TEST(MethodCodecBytesTest, MethodCallIsItsNameThenItsArgument) {
    const MethodCall call{"call", EncodableMap{{"destination", "1002"}}};
    const Bytes expected = Bytes{7, 4} + Raw("call") + Bytes{13, 1, 7, 11} + Raw("destination") +
                           Bytes{7, 4} + Raw("1002");
    EXPECT_EQ(EncodeMethodCall(call), expected.buffer());
    DecodeResult<MethodCall> decoded = DecodeMethodCall(expected);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded.value(), call);

    EXPECT_EQ(EncodeMethodCall(MethodCall{"hold", {}}),
              (Bytes{7, 4} + Raw("hold") + Bytes{0}).buffer());
}

struct ReplyBytesCase {
    const char* name;
    MethodReply reply;
    Bytes expected;
};

class ReplyBytesTest : public ::testing::TestWithParam<ReplyBytesCase> {};

TEST_P(ReplyBytesTest, EnvelopeHasTheStandardLayoutAndBack) {
    const ReplyBytesCase& c = GetParam();
    EXPECT_EQ(EncodeReply(c.reply), c.expected.buffer());
    DecodeResult<MethodReply> decoded = DecodeReply(c.expected);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded.value(), c.reply);
}

const ReplyBytesCase kReplyBytes[] = {
    {"SuccessNull", MethodReply::Success(), Bytes{0, 0}},
    {"SuccessText", MethodReply::Success("x"), Bytes{0, 7, 1, 'x'}},
    // The envelope byte counts toward the double's alignment.
    {"SuccessDouble", MethodReply::Success(-6.5),
     Bytes{0, 6, 0, 0, 0, 0, 0, 0} + Bytes{0, 0, 0, 0, 0, 0, 0x1A, 0xC0}},
    {"ErrorWithMessage", MethodReply::Error("sip", "A operação SIP falhou."),
     Bytes{1, 7, 3} + Raw("sip") + Bytes{7, 24} + Raw("A operação SIP falhou.") + Bytes{0}},
    {"ErrorWithNullMessage", MethodReply::Error("audio"),
     Bytes{1, 7, 5} + Raw("audio") + Bytes{0, 0}},
    {"ErrorWithDetails", MethodReply::Error("x", "", std::int32_t{7}),
     Bytes{1, 7, 1, 'x', 7, 0, 3, 7, 0, 0, 0}},
    {"NotImplementedIsEmpty", MethodReply::NotImplemented(), Bytes{}},
};

INSTANTIATE_TEST_SUITE_P(Envelopes, ReplyBytesTest, ::testing::ValuesIn(kReplyBytes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uiengine
