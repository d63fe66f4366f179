/*
 * Checks that pinning the zone sets TZ to the system zone file only when TZ is unset, without
 * changing any sampled local time. The fixture saves TZ before each test and restores it
 * afterwards, since the variable is shared by the whole process. tzset follows the changes whose
 * effect on local times matters, so the C library picks up the new value.
 */
#include "local_time_zone.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Restores TZ as it was when the test began.
class LocalTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stays empty when TZ was unset, so TearDown can remove the variable instead of leaving an
        // empty one.
        if (const char* value = std::getenv("TZ")) saved_ = value;
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    static std::vector<std::string> LocalTimes() {
        std::vector<std::string> shown;
        // Both sides of the usual daylight-saving changes, and the epoch.
        for (std::time_t moment : {std::time_t(0), std::time_t(1700000000), std::time_t(1719792000),
                                   std::time_t(4102444800)}) {
            std::tm parts{};
            ::localtime_r(&moment, &parts);
            char text[64];
            // The offset and zone abbreviation are part of the text, so a zone that shows the same
            // clock time under another name would still be noticed.
            std::strftime(text, sizeof text, "%F %T %z %Z", &parts);
            shown.emplace_back(text);
        }
        return shown;
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(LocalTimeZoneTest, NamesTheSystemZoneFileAndKeepsEveryLocalTime) {
    ::unsetenv("TZ");
    ::tzset();
    const std::vector<std::string> before = LocalTimes();
    const QByteArray zoneBefore = QTimeZone::systemTimeZoneId();

    zov::platform::PinLocalTimeZone();
    ::tzset();

    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(LocalTimes(), before);
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zoneBefore);
}

TEST_F(LocalTimeZoneTest, KeepsAZoneTheUserChose) {
    // An empty TZ is set, not missing, so it counts as a choice and must stay empty.
    for (const char* chosen : {"America/Sao_Paulo", "", "UTC0"}) {
        ::setenv("TZ", chosen, 1);
        zov::platform::PinLocalTimeZone();
        EXPECT_STREQ(std::getenv("TZ"), chosen);
    }
}

}  // namespace
