// The map's order and key rules, and the UTF-8 rules the codec relies on.
#include <gtest/gtest.h>

#include <string>

#include "encodable_value.h"
#include "utf8.h"

namespace uiengine {
namespace {

// Returns the keys in iteration order, so the tests can check the map's order and size in one
// comparison.
std::vector<std::string> Keys(const EncodableMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(EncodableMapTest, SetReplacesInPlaceAndAppendsNewKeys) {
    EncodableMap map{{"username", "1001"}, {"password", "x"}};
    map.Set("username", "1002");
    map.Set("transport", "udp");

    EXPECT_EQ(Keys(map), (std::vector<std::string>{"username", "password", "transport"}));
    EXPECT_EQ(*map.Find("username"), EncodableValue("1002"));
    // Lookup is exact: neither a different case nor a trailing space matches.
    EXPECT_EQ(map.Find("Username"), nullptr);
    EXPECT_EQ(map.Find("username "), nullptr);
}

// Both constructors must merge repeats as Set does. Going through a=1, b=2, a=3, the third entry
// overwrites the first where it stands, giving a=3, b=2.
TEST(EncodableMapTest, RepeatedKeysKeepFirstPositionAndLastValue) {
    const EncodableMap fromList{
        {"a", std::int32_t{1}}, {"b", std::int32_t{2}}, {"a", std::int32_t{3}}};
    const EncodableMap fromVector(std::vector<EncodableMap::Entry>{
        {"a", std::int32_t{1}}, {"b", std::int32_t{2}}, {"a", std::int32_t{3}}});
    for (const EncodableMap& map : {fromList, fromVector}) {
        EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(*map.Find("a"), EncodableValue(std::int32_t{3}));
    }
}

TEST(EncodableMapTest, OrderIsPartOfEquality) {
    // The encoded bytes differ, so the values must too.
    EXPECT_NE((EncodableMap{{"a", true}, {"b", true}}), (EncodableMap{{"b", true}, {"a", true}}));
}

// `coerced` is the full expected output, equal to `text` when that is already valid.
struct Utf8Case {
    const char* name;
    std::string text;
    bool valid;
    std::string coerced;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ValidatesAndRepairs) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    EXPECT_EQ(CoerceToUtf8(c.text), c.coerced);
    // Repaired text must pass the validator, or the decoder would still refuse what the encoder
    // repaired.
    EXPECT_TRUE(IsValidUtf8(CoerceToUtf8(c.text)));
}

// Every byte of a rejected sequence gets its own U+FFFD, so the three bytes of "Surrogate" give
// three. Overlong forms spell a code point that fits in fewer bytes: C1 BF would be U+007F.
// "AboveU10FFFF" would be U+110000, one past "HighestCodePoint". In "LeadFollowedByAscii" the "("
// survives, as only the lead byte is broken. "EmbeddedNul" passes its length because a bare
// literal would end at the NUL.
const Utf8Case kUtf8Cases[] = {
    {"Empty", "", true, ""},
    {"Ascii", "1002", true, "1002"},
    {"TwoByte", "ção", true, "ção"},
    {"ThreeByteLast", "\xEF\xBF\xBF", true, "\xEF\xBF\xBF"},
    {"FourByte", "📞", true, "📞"},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
    {"EmbeddedNul", std::string("a\0b", 3), true, std::string("a\0b", 3)},
    {"LoneContinuation", "a\x80", false, "a\uFFFD"},
    {"OverlongTwoByte", "\xC1\xBF", false, "\uFFFD\uFFFD"},
    {"OverlongThreeByte", "\xE0\x9F\xBF", false, "\uFFFD\uFFFD\uFFFD"},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"Surrogate", "\xED\xB0\x80", false, "\uFFFD\uFFFD\uFFFD"},
    {"AboveU10FFFF", "\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"LeadF5", "\xF5\x80", false, "\uFFFD\uFFFD"},
    {"CutAtEnd", "ok\xE2\x82", false, "ok\uFFFD\uFFFD"},
    {"LeadFollowedByAscii", "\xC3(", false, "\uFFFD("},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uiengine
