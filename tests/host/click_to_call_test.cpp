#include "click_to_call.h"

#include <gtest/gtest.h>

#include "build_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

TEST(ClickToCallTest, ReadsTheNumberOfEachKindOfAddress) {
    const struct {
        const char* address;
        const char* number;
    } cases[] = {
        {"tel:+55 11 3456-7890", "+55 11 3456-7890"},
        {"tel:+55%2011%203456-7890", "+55 11 3456-7890"},
        {"TEL:1002", "1002"},
        {"tel:1002;phone-context=example.com", "1002"},
        {"tel:*123%23", "*123#"},
        {"sip:1002@127.0.0.1", "1002"},
        {"sips:1002@host;transport=tls", "1002"},
        {"sip:1002:secret@host", "1002"},
        {"sip:%2B5511@host?subject=oi", "+5511"},
        {"sip:+5511;user=phone@host", "+5511"},
        {"callto:1002", "1002"},
        {"callto://(11) 3456.7890", "(11) 3456.7890"},
        // Parameters are dropped unread.
        {"callto:1002;$(reboot)", "1002"},
        {"1002", "1002"},
        {"+55 (11) 3456-7890", "+55 (11) 3456-7890"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialAddressNumber(c.address), std::optional<std::string>(c.number)) << c.address;
    }
}

// One click in a page or a mail dials a plain number of the provider at
// once; a feature code (it can switch call forwarding) or a SIP address of
// another domain only fills the dial pad.
TEST(ClickToCallTest, FeatureCodesAndOtherDomainsWaitForTheUser) {
    const std::string domain = zov::kSipDomain;
    const struct {
        std::string address;
        bool confirm;
    } cases[] = {
        {"tel:+55 11 3456-7890", false},
        {"callto:1002", false},
        {"1002", false},
        {"sip:1002@" + domain, false},
        {"SIPS:1002@" + domain + ":5061;transport=tls", false},
        {"tel:*21*0900%23", true},
        {"tel:%23%2331%23", true},
        {"callto:*98", true},
        {"sip:*21*0900%23@" + domain, true},
        {"sip:1002@elsewhere.example", true},
        {"sip:1002@" + domain + ".example", true},
        {"sip:1002@[::1]:5060", domain != "::1"},
    };
    for (const auto& c : cases) {
        const std::optional<DialRequest> request = ClickedDialRequest(c.address);
        ASSERT_TRUE(request.has_value()) << c.address;
        EXPECT_EQ(request->confirm, c.confirm) << c.address;
        EXPECT_EQ(request->number, DialAddressNumber(c.address)) << c.address;
    }
    EXPECT_EQ(ClickedDialRequest("https://example.com"), std::nullopt);
}

TEST(ClickToCallTest, RefusesEverythingElse) {
    const std::string longest = "tel:" + std::string(kMaxDialAddressBytes - 4, '1');
    EXPECT_TRUE(DialAddressNumber(longest));
    const std::string tooLong = longest + "1";
    for (const std::string& address : std::vector<std::string>{"",
                                                               "--startup",
                                                               "tel:",
                                                               "tel:---",
                                                               "tel:10a2",
                                                               "tel:%",
                                                               "tel:%2",
                                                               "tel:%zz1",
                                                               "tel:1%0A2",
                                                               "tel:1%002",
                                                               "sip:1002",
                                                               "sip:alice@host",
                                                               "sip:@host",
                                                               "http://1002",
                                                               "mailto:1002@host",
                                                               "file:///tmp/1002",
                                                               "callto:$(reboot)",
                                                               "1002; rm -rf ~",
                                                               "1002`id`",
                                                               "1%202",
                                                               tooLong}) {
        EXPECT_EQ(DialAddressNumber(address), std::nullopt) << address;
    }
}

TEST(ClickToCallTest, TheStartArgumentIsTheFirstWithTheNumberPartsTheShellSplitOff) {
    using Arguments = std::vector<std::string>;
    const struct {
        Arguments arguments;
        const char* address;
    } cases[] = {
        {{"tel:+55", "11", "3456-7890"}, "tel:+55 11 3456-7890"},
        {{"tel:1002", "--startup"}, "tel:1002"},
        {{"callto:1002", "word"}, "callto:1002"},
        {{"1002"}, "1002"},
        {{"--startup", "tel:1002"}, ""},
        {{"https://example.com"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialAddressArgument(c.arguments), c.address) << c.address;
    }
}

}  // namespace
}  // namespace host
