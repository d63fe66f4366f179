#include "call_record.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zov {
namespace {

CallRecord record(const QString& peer, qint64 startedAtMs = 1'700'000'000'000,
                  qint64 duration = 65) {
    return CallRecord{peer, false, true, QDateTime::fromMSecsSinceEpoch(startedAtMs),
                      std::chrono::seconds(duration)};
}

std::optional<CallRecord> parse(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    EXPECT_TRUE(document.isObject()) << json.toStdString();
    return CallRecord::fromJson(document.object());
}

struct WrittenCase {
    const char* name;
    CallRecord record;
    QByteArray json;
};

TEST(CallRecordTest, WritesCompactJsonInMemberOrder) {
    const WrittenCase cases[] = {
        {"plain", record(QStringLiteral("1002")),
         R"({"peer":"1002","incoming":false,"answered":true,"startedAt":1700000000,"duration":65})"},
        {"flags",
         CallRecord{QStringLiteral("x"), true, false, QDateTime::fromSecsSinceEpoch(0),
                    std::chrono::seconds(0)},
         R"({"peer":"x","incoming":true,"answered":false,"startedAt":0,"duration":0})"},
        {"quote and backslash", record(QStringLiteral("a\"b\\c")),
         R"({"peer":"a\"b\\c","incoming":false,"answered":true,"startedAt":1700000000,"duration":65})"},
        {"control codes", record(QString::fromUtf16(u"\n\r\t\b\f\x01\x1f")),
         R"({"peer":"\n\r\t\b\f\u0001\u001f","incoming":false,"answered":true,"startedAt":1700000000,"duration":65})"},
        {"non-ASCII unchanged", record(QStringLiteral("José 😀 sip:/x")),
         "{\"peer\":\"Jos\xc3\xa9 \xf0\x9f\x98\x80 sip:/x\",\"incoming\":false,\"answered\":true,"
         "\"startedAt\":1700000000,\"duration\":65}"},
        {"unpaired surrogate escaped", record(QString(QChar(0xd800))),
         R"({"peer":"\ud800","incoming":false,"answered":true,"startedAt":1700000000,"duration":65})"},
        {"milliseconds dropped", record(QStringLiteral("p"), 1'999),
         R"({"peer":"p","incoming":false,"answered":true,"startedAt":1,"duration":65})"},
        {"before the epoch cut toward zero", record(QStringLiteral("p"), -1'500, -3),
         R"({"peer":"p","incoming":false,"answered":true,"startedAt":-1,"duration":-3})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.toJson(), c.json) << c.name;
    }
}

TEST(CallRecordTest, ReadingAndWritingAgainChangesNothing) {
    const QByteArray lines[] = {
        R"({"peer":"1002","incoming":true,"answered":false,"startedAt":1700000000,"duration":12})",
        R"({"peer":"a\"\\\n\u0001","incoming":false,"answered":true,"startedAt":-86400,"duration":0})",
        "{\"peer\":\"Jo\xc3\xa3o\",\"incoming\":true,\"answered\":true,\"startedAt\":4102444800,"
        "\"duration\":3600}",
    };
    for (const QByteArray& line : lines) {
        const std::optional<CallRecord> read = parse(line);
        ASSERT_TRUE(read) << line.toStdString();
        EXPECT_EQ(read->startedAt.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(read->toJson(), line);
    }
}

struct ReadCase {
    const char* name;
    QByteArray json;
    bool accepted;
};

TEST(CallRecordTest, AcceptsOnlyTheFiveMembersWithTheirTypes) {
    const ReadCase cases[] = {
        {"extra members ignored",
         R"({"x":[1],"duration":5,"startedAt":10,"answered":true,"incoming":false,"peer":"p"})",
         true},
        {"no duration", R"({"peer":"p","incoming":true,"answered":true,"startedAt":10})", false},
        {"no peer", R"({"incoming":true,"answered":true,"startedAt":10,"duration":5})", false},
        {"fraction in startedAt",
         R"({"peer":"p","incoming":true,"answered":true,"startedAt":1.5,"duration":5})", false},
        {"fraction in duration",
         R"({"peer":"p","incoming":true,"answered":true,"startedAt":10,"duration":0.25})", false},
        {"incoming as string",
         R"({"peer":"p","incoming":"true","answered":true,"startedAt":10,"duration":5})", false},
        {"answered as number",
         R"({"peer":"p","incoming":true,"answered":1,"startedAt":10,"duration":5})", false},
        {"peer as number",
         R"({"peer":1002,"incoming":true,"answered":true,"startedAt":10,"duration":5})", false},
        {"startedAt as string",
         R"({"peer":"p","incoming":true,"answered":true,"startedAt":"10","duration":5})", false},
        {"peer null",
         R"({"peer":null,"incoming":true,"answered":true,"startedAt":10,"duration":5})", false},
        {"startedAt beyond 64 bits",
         R"({"peer":"p","incoming":true,"answered":true,"startedAt":1e300,"duration":5})", false},
        {"startedAt with no date",
         R"({"peer":"p","incoming":true,"answered":true,"startedAt":9223372036854775807,"duration":5})",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.json).has_value(), c.accepted) << c.name;
    }
}

TEST(CallRecordTest, ReadsStartAsSecondsSinceTheEpoch) {
    const std::optional<CallRecord> read = parse(
        R"({"peer":"p","incoming":true,"answered":false,"startedAt":1741165622,"duration":42})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->startedAt.toMSecsSinceEpoch(), 1'741'165'622'000);
    EXPECT_EQ(read->duration, std::chrono::seconds(42));
    EXPECT_TRUE(read->incoming);
    EXPECT_FALSE(read->answered);
}

}  // namespace
}  // namespace zov
