// The program's forwarding functions over the engine module: nothing loads
// liblinphone before the first action, and until the engine starts their
// answers are the stopped engine's own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine_functions.h"

namespace {

bool LinphoneIsMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("liblinphone") != std::string::npos) return true;
    }
    return false;
}

using PollAnswers =
    std::tuple<int32_t, int32_t, std::string, int32_t, int32_t, std::string, size_t, bool>;

PollAnswers Polls() {
    zov_sip_iterate();
    return {zov_sip_registration_state(), zov_sip_call_state(),     zov_sip_call_peer(),
            zov_sip_take_call_error(),    zov_sip_transfer_phase(), zov_sip_take_failed_dtmf(),
            take_finished_calls().size(), engine_running()};
}

// One test: the module, once loaded, stays loaded for the process.
TEST(EngineLoaderTest, LoadsTheEngineOnTheFirstActionAndAnswersAsTheStoppedEngineBefore) {
    zov_sip_stop();
    const PollAnswers beforeLoading = Polls();
    EXPECT_FALSE(LinphoneIsMapped()) << "a poll or a stop loaded the engine";

    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_TRUE(LinphoneIsMapped());
    EXPECT_TRUE(engine_running());
    EXPECT_EQ(zov_sip_set_audio_gain(true, 3.0), 0);
    EXPECT_DOUBLE_EQ(zov_sip_audio_gain(true), 3.0);

    zov_sip_stop();
    EXPECT_EQ(Polls(), beforeLoading);
    // A module that cannot be loaded makes the actions answer these values too.
    EXPECT_EQ(zov_sip_call("1002"), -1);
    EXPECT_EQ(zov_sip_hold(true), -1);
    EXPECT_STREQ(zov_sip_audio_device(true), "");
    EXPECT_EQ(zov_sip_audio_gain(false), 0.0);
    EXPECT_EQ(zov_sip_send_dtmf('1'), -1);
    EXPECT_EQ(zov_sip_set_microphone_muted(true), -1);
    EXPECT_FALSE(zov_sip_microphone_muted());
    EXPECT_EQ(zov_sip_list_audio_devices(true), 0);
    EXPECT_STREQ(zov_sip_listed_audio_device_name(false, 0), "");
    EXPECT_EQ(zov_sip_set_audio_device(true, ""), -1);
    EXPECT_STREQ(zov_sip_audio_device_choice(true), "");
}

// A module from another build of the program (a package upgrade replaced it
// while the old program waited at the login screen) is refused before any
// entry of its table is read: its fingerprint or sizes differ.
TEST(EngineLoaderTest, ATableFromAnotherBuildIsRefused) {
    EngineTable table{};
    table.fingerprint = kEngineTableFingerprint;
    table.tableSize = sizeof(EngineTable);
    table.finishedCallSize = sizeof(FinishedCall);
    EXPECT_TRUE(MatchesThisProgram(table));

    const auto changed = [&](auto change) {
        EngineTable other = table;
        change(other);
        return other;
    };
    EXPECT_FALSE(MatchesThisProgram(changed([](EngineTable& t) { t.fingerprint ^= 1; })));
    EXPECT_FALSE(MatchesThisProgram(changed([](EngineTable& t) { t.tableSize -= 8; })));
    EXPECT_FALSE(MatchesThisProgram(changed([](EngineTable& t) { t.finishedCallSize += 8; })));
    // One more function in the lists is another fingerprint.
    const std::string longer =
        std::string(kEngineTableSignature) + "int32_t zov_sip_transfer(const char* to)\n";
    EXPECT_NE(EngineTableFingerprint(longer), kEngineTableFingerprint);
}

}  // namespace
