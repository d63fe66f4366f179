// "setContactNames" and the names the incoming-call alert takes from it.
#include "contact_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sip_channel_contract.h"

namespace host {
namespace {

using uiengine::EncodableList;
using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodReply;
using uiengine::MethodResult;

MethodReply Send(ContactNames& names, EncodableValue argument) {
    std::optional<MethodReply> reply;
    MethodResult result([&](const MethodReply& r) { reply = r; });
    EXPECT_TRUE(HandleContactNamesMethod(MethodCall{"setContactNames", std::move(argument)}, result,
                                         names));
    return reply.value_or(MethodReply::NotImplemented());
}

EncodableValue Names(EncodableMap names) { return EncodableMap{{"names", std::move(names)}}; }

// `count` entries, numbers 1 up.
EncodableValue ManyNames(std::size_t count) {
    std::vector<EncodableMap::Entry> entries;
    for (std::size_t i = 1; i <= count; ++i) entries.emplace_back(std::to_string(i), "Contato");
    return Names(EncodableMap(std::move(entries)));
}

const MethodReply kRefused =
    MethodReply::Error("contacts", "Os nomes dos contatos não foram aceitos.");

TEST(ContactNamesTest, CallersAreNamedByTheirNumbersDialableCharacters) {
    ContactNames names;
    EXPECT_EQ(names.NameFor("1002"), "") << "no names before the first list";
    ASSERT_EQ(Send(names, Names({{"1002", "Maria Silva"},
                                 {"+551134567890", "Loja"},
                                 {"*12#", "Correio de voz"}})),
              MethodReply::Success());
    const struct {
        const char* peer;
        const char* name;
    } cases[] = {
        {"1002", "Maria Silva"},
        {"10-02", "Maria Silva"},
        {"+55 11 3456-7890", "Loja"},
        {"*12#", "Correio de voz"},
        {"1003", ""},
        {"10020", ""},
        {"alice", ""},
        {"1002a", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(names.NameFor(c.peer), c.name) << c.peer;

    ASSERT_EQ(Send(names, Names({{"1003", "Ana"}})), MethodReply::Success());
    EXPECT_EQ(names.NameFor("1002"), "") << "a new list replaces the old one";
    EXPECT_EQ(names.NameFor("1003"), "Ana");
    ASSERT_EQ(Send(names, Names({})), MethodReply::Success());
    EXPECT_EQ(names.NameFor("1003"), "");
}

TEST(ContactNamesTest, AnArgumentOutsideTheRulesIsRefusedAndChangesNothing) {
    using zov::sip_channel::kMaxContactNameBytes;
    using zov::sip_channel::kMaxContactNames;
    using zov::sip_channel::kMaxContactNumberBytes;
    ContactNames names;
    ASSERT_EQ(Send(names, Names({{"1002", "Maria Silva"}})), MethodReply::Success());

    // Counted in bytes: two for each "é".
    std::string longestName;
    while (longestName.size() < kMaxContactNameBytes) longestName += "é";
    const std::string longestNumber(kMaxContactNumberBytes, '9');
    const struct {
        const char* what;
        EncodableValue argument;
    } refused[] = {
        {"no argument", EncodableValue()},
        {"a bare map of names", EncodableMap{{"1002", "Ana"}}},
        {"names as a list", EncodableMap{{"names", EncodableList{EncodableValue("1002")}}}},
        {"names as text", EncodableMap{{"names", "1002=Ana"}}},
        {"a name that is not text", Names({{"1003", int32_t{1}}})},
        {"an empty name", Names({{"1003", ""}})},
        {"a name too long", Names({{"1003", longestName + "x"}})},
        {"a name over two lines", Names({{"1003", "Ana\nSilva"}})},
        {"a name with a tab", Names({{"1003", "Ana\tSilva"}})},
        {"a number with separators", Names({{"10-03", "Ana"}})},
        {"a number with letters", Names({{"alice", "Ana"}})},
        {"a number without a digit", Names({{"*#", "Ana"}})},
        {"an empty number", Names({{"", "Ana"}})},
        {"a number too long", Names({{longestNumber + "9", "Ana"}})},
        {"one good name among them", Names({{"1003", "Ana"}, {"1004", ""}})},
        {"too many names", ManyNames(kMaxContactNames + 1)},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(Send(names, r.argument), kRefused) << r.what;
        EXPECT_EQ(names.NameFor("1002"), "Maria Silva") << r.what;
        EXPECT_EQ(names.NameFor("1003"), "") << r.what;
    }

    const struct {
        const char* what;
        EncodableValue argument;
        const char* number;
    } accepted[] = {
        {"the longest name", Names({{"1003", longestName}}), "1003"},
        {"the longest number", Names({{longestNumber, "Ana"}}), longestNumber.c_str()},
        {"as many names as allowed", ManyNames(kMaxContactNames), "10000"},
    };
    for (const auto& a : accepted) {
        EXPECT_EQ(Send(names, a.argument), MethodReply::Success()) << a.what;
        EXPECT_NE(names.NameFor(a.number), "") << a.what;
    }
}

TEST(ContactNamesTest, OtherMethodsAreLeftAlone) {
    ContactNames names;
    MethodResult result([](const MethodReply&) {});
    EXPECT_FALSE(HandleContactNamesMethod(MethodCall{"setcontactnames", Names({{"1002", "Ana"}})},
                                          result, names));
    EXPECT_FALSE(result.answered());
    EXPECT_EQ(names.NameFor("1002"), "");
}

}  // namespace
}  // namespace host
