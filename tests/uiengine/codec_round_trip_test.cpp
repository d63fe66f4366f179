// Values survive encoding and decoding unchanged, whatever their shape.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "standard_codec.h"

namespace uiengine {
namespace {

// Uses EXPECT because ASSERT needs a function that returns void. The message after << is evaluated
// only when the check fails, so error() is read only when there is one. A failed decode yields a
// null value, which makes the caller's comparison fail too.
EncodableValue RoundTrip(const EncodableValue& value) {
    DecodeResult<EncodableValue> decoded = DecodeValue(EncodeValue(value));
    EXPECT_TRUE(decoded) << decoded.error().message;
    return decoded ? decoded.value() : EncodableValue();
}

// Map equality includes entry order, so this also shows that entries come back in the order they
// were written. The empty list and map check that a size of zero is read as a container and not as
// null.
TEST(CodecRoundTripTest, NestedListsAndMapsOfEveryKind) {
    const EncodableValue record = EncodableMap{
        {"peer", "1002"},
        {"incoming", true},
        {"answered", false},
        {"startedAt", std::int64_t{1700000000}},
        {"duration", std::int32_t{42}},
        {"gain", -7.25},
        {"nothing", EncodableValue()},
        {"history", EncodableList{EncodableMap{{"n", std::int32_t{1}}},
                                  EncodableList{1.0, EncodableList{}, EncodableMap{}},
                                  "Não foi possível abrir o WhatsApp. ✓ 📞"}},
    };
    EXPECT_EQ(RoundTrip(record), record);
}

TEST(CodecRoundTripTest, NumbersAtTheirLimits) {
    // The element's C++ type decides the encoded kind, so the 32-bit limits and the 64-bit limits
    // take different paths. Infinity equals itself, which is why plain comparison is enough here.
    const EncodableValue numbers[] = {
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<double>::max(),       std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::infinity(),  -std::numeric_limits<double>::infinity(),
    };
    for (const EncodableValue& number : numbers) {
        EXPECT_EQ(RoundTrip(number), number);
    }
}

TEST(CodecRoundTripTest, DoublesKeepTheirExactBits) {
    // NaN never equals itself and -0.0 equals 0.0, so compare the bits.
    for (double number : {-0.0, std::numeric_limits<double>::quiet_NaN(), 0.1}) {
        const EncodableValue decoded = RoundTrip(number);
        // Stops before the dereference below if the number came back as another kind.
        ASSERT_NE(decoded.GetIf<double>(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*decoded.GetIf<double>()),
                  std::bit_cast<std::uint64_t>(number));
    }
}

TEST(CodecRoundTripTest, ContainersLargeEnoughForEachSizePrefix) {
    // The counts sit on both sides of each change of prefix: 253 is the last that fits one byte,
    // 254 and 65535 are the ends of the two-byte range, and 65536 is the first that needs four.
    for (std::size_t count : {253u, 254u, 65535u, 65536u}) {
        EncodableList list;
        EncodableMap map;
        for (std::size_t i = 0; i < count; ++i) {
            list.emplace_back(static_cast<std::int32_t>(i));
            // The index makes every key distinct; repeated keys would collapse into one entry and
            // the map would not reach `count`.
            map.Set("k" + std::to_string(i), static_cast<std::int64_t>(i));
        }
        EXPECT_EQ(RoundTrip(list), EncodableValue(list)) << count;
        EXPECT_EQ(RoundTrip(map), EncodableValue(map)) << count;
    }
}

TEST(CodecRoundTripTest, NestingUpToTheLimitIsAccepted) {
    // Builds from the inside out: the integer is wrapped in a list, then a map, then a list again,
    // until exactly kMaxNestingDepth containers surround it. Mixing them shows that lists and maps
    // draw on the same limit.
    EncodableValue nested = std::int32_t{1};
    for (int depth = 0; depth < kMaxNestingDepth; ++depth) {
        nested = (depth % 2 == 0) ? EncodableValue(EncodableList{nested})
                                  : EncodableValue(EncodableMap{{"k", nested}});
    }
    EXPECT_EQ(RoundTrip(nested), nested);
}

TEST(CodecRoundTripTest, TextThatIsNotUtf8IsRepairedSoTheMessageStillDecodes) {
    // A name from the network may carry any bytes; the message must still reach
    // the other side, with the broken bytes replaced.
    const EncodableValue sent = EncodableMap{{"peer", "ab\xFF\xC3"}, {"x\x80", std::int32_t{1}}};
    const EncodableValue received = RoundTrip(sent);
    const auto* map = received.GetIf<EncodableMap>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Find("peer"), nullptr);
    EXPECT_EQ(*map->Find("peer"), EncodableValue("ab\uFFFD\uFFFD"));
    EXPECT_EQ(map->Find("x\uFFFD")->kind(), EncodableValue::Kind::kInt32);
}

}  // namespace
}  // namespace uiengine
