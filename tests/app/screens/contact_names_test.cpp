#include "contact_names.h"

#include <gtest/gtest.h>

#include "sip_channel_contract.h"

namespace zov::test {
namespace {

TEST(ContactNamesTest, ANumberIsNamedByTheFirstContactHoldingIt) {
    const ContactNames names({{"a", "Maria Silva", "1002"},
                              {"b", "Outra Maria", "1002"},
                              {"c", "Loja", "+551134567890"},
                              {"d", "Sem número", "*#"}});
    const struct {
        const char* number;
        const char* name;
    } cases[] = {
        {"1002", "Maria Silva"},
        {"10-02", "Maria Silva"},
        {"+55 (11) 3456-7890", "Loja"},
        {"1003", ""},
        {"*#", ""},
        {"alice", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names.nameFor(QString::fromUtf8(c.number)), QString::fromUtf8(c.name))
            << c.number;
    }
}

TEST(ContactNamesTest, TheHostGetsEachNumberOnceWithANameOnOneLineThatFits) {
    const QString longName(70, u'é');
    const ContactNames names({{"a", "Ana\nSilva", "1002"},
                              {"b", longName, "1003"},
                              {"c", "Repetida", "1002"},
                              {"d", "\t", "1004"},
                              {"e", "Bia", "10-05"}});
    const auto sent = names.forHost();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], std::make_pair(QStringLiteral("1002"), QStringLiteral("Ana Silva")));
    // Cut at a whole character, the ellipsis included in the host's size.
    EXPECT_EQ(sent[1].second, QString(62, u'é') + QStringLiteral("…"));
    EXPECT_LE(static_cast<std::size_t>(sent[1].second.toUtf8().size()),
              sip_channel::kMaxContactNameBytes);
    EXPECT_EQ(sent[2], std::make_pair(QStringLiteral("1005"), QStringLiteral("Bia")));

    QList<Contact> many;
    for (std::size_t i = 1; i <= sip_channel::kMaxContactNames + 5; ++i) {
        many.append({QString::number(i), QStringLiteral("Contato"), QString::number(i)});
    }
    const auto bounded = ContactNames(many).forHost();
    ASSERT_EQ(bounded.size(), sip_channel::kMaxContactNames);
    EXPECT_EQ(bounded.back().first, QString::number(sip_channel::kMaxContactNames));
}

}  // namespace
}  // namespace zov::test
