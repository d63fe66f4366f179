#include <gtest/gtest.h>
#include <linphone/core.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <set>
#include <string>

#include "engine_fixture.h"
#include "linphone_setup.h"

namespace fs = std::filesystem;

namespace zov::test {
namespace {

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, StartIsIdempotentAndStopToleratesRepeats) {
    zov_sip_stop();  // before any start
    ASSERT_EQ(zov_sip_start(), 0);
    LinphoneCore* first = g_engine.core;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(zov_sip_start(), 0);
    EXPECT_EQ(g_engine.core, first);
    zov_sip_stop();
    EXPECT_EQ(g_engine.core, nullptr);
    zov_sip_stop();
    zov_sip_iterate();  // stopped: nothing to do, nothing to crash
    EXPECT_EQ(zov_sip_start(), 0);
}

TEST_F(LifecycleTest, StoppedEngineAnswersWithItsNothingValues) {
    EXPECT_EQ(zov_sip_register("1001", "senha1001"), -1);
    EXPECT_EQ(zov_sip_set_registration_enabled(true), -1);
    EXPECT_EQ(zov_sip_registration_state(), ZOV_SIP_REGISTRATION_NONE);
    EXPECT_EQ(zov_sip_call("1002"), -1);
    EXPECT_EQ(zov_sip_answer(), -1);
    EXPECT_EQ(zov_sip_hangup(), -1);
    EXPECT_EQ(zov_sip_hold(true), -1);
    EXPECT_EQ(zov_sip_hold(false), -1);
    EXPECT_EQ(zov_sip_call_state(), ZOV_SIP_CALL_NONE);
    EXPECT_STREQ(zov_sip_call_peer(), "");
    EXPECT_EQ(zov_sip_consult("1003"), -1);
    EXPECT_EQ(zov_sip_complete_transfer(), -1);
    EXPECT_EQ(zov_sip_cancel_transfer(), -1);
    EXPECT_EQ(zov_sip_transfer_phase(), ZOV_SIP_TRANSFER_IDLE);
    EXPECT_STREQ(zov_sip_audio_device(true), "");
    EXPECT_STREQ(zov_sip_audio_device(false), "");
    EXPECT_EQ(zov_sip_audio_gain(true), 0.0);
    EXPECT_EQ(zov_sip_set_audio_gain(true, 0.0), -1);
    EXPECT_EQ(zov_sip_take_call_error(), ZOV_SIP_CALL_ERROR_NONE);
}

TEST_F(LifecycleTest, OnlyPcmuAndGsmAreEnabled) {
    ASSERT_EQ(zov_sip_start(), 0);
    std::set<std::string> enabled;
    std::set<std::string> offered;
    bctbx_list_t* types = linphone_core_get_audio_payload_types(g_engine.core);
    for (bctbx_list_t* item = types; item != nullptr; item = bctbx_list_next(item)) {
        auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(item));
        offered.insert(linphone_payload_type_get_mime_type(type));
        if (linphone_payload_type_enabled(type))
            enabled.insert(linphone_payload_type_get_mime_type(type));
        linphone_payload_type_unref(type);
    }
    bctbx_list_free(types);
    EXPECT_EQ(enabled, (std::set<std::string>{"PCMU", "GSM"}));
    EXPECT_TRUE(offered.count("PCMA")) << "A-law is offered by liblinphone and must stay off";
}

TEST(CodecNameTest, OnlyExactNamesAreAllowed) {
    const struct {
        const char* mime;
        bool allowed;
    } cases[] = {
        {"PCMU", true},  {"GSM", true},    {"pcmu", false},    {"Gsm", false},
        {"PCMA", false}, {"PCMU2", false}, {"GSM-EFR", false}, {"PCM", false},
        {"", false},     {nullptr, false}, {"opus", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_allowed_codec(c.mime), c.allowed) << (c.mime ? c.mime : "(null)");
    }
}

// Runs the engine from a copy of the runtime folder in which one grammar is
// missing, so the shared staged folder stays intact for the other tests.
class MissingGrammarTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        original_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "zov-grammar-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        copy_ = pattern;
        fs::copy(original_ / "share", copy_ / "share", fs::copy_options::recursive);
        fs::create_directories(copy_ / "lib");
        fs::create_directory_symlink(original_ / "lib/mediastreamer", copy_ / "lib/mediastreamer");
        fs::current_path(copy_);
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::current_path(original_);
        fs::remove_all(copy_);
    }
    fs::path original_;
    fs::path copy_;
};

TEST_P(MissingGrammarTest, StartFailsWithMinusTwoUntilTheGrammarIsBack) {
    const fs::path grammar = fs::path("share/belr/grammars") / GetParam();
    const fs::path aside = fs::path("share") / GetParam();
    fs::rename(grammar, aside);
    EXPECT_EQ(zov_sip_start(), -2);
    EXPECT_EQ(g_engine.core, nullptr);
    fs::rename(aside, grammar);
    EXPECT_EQ(zov_sip_start(), 0);
    EXPECT_NE(g_engine.core, nullptr);
}

TEST_P(MissingGrammarTest, SymbolicLinkToTheGrammarCounts) {
    const fs::path grammar = fs::path("share/belr/grammars") / GetParam();
    const fs::path real = fs::path("share") / GetParam();
    fs::rename(grammar, real);
    fs::create_symlink(fs::absolute(real), grammar);
    EXPECT_EQ(zov_sip_start(), 0);
}

INSTANTIATE_TEST_SUITE_P(Grammars, MissingGrammarTest,
                         ::testing::Values("vcard_grammar", "sdp_grammar"));

TEST_F(LifecycleTest, NothingOfLiblinphoneStaysOnDisk) {
    // A temporary folder of this test's own, so other programs' files in the
    // shared one cannot disturb the count.
    std::string pattern = (fs::temp_directory_path() / "zov-tmp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path temp = pattern;
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TMPDIR", temp.c_str(), 1);
    auto entries = [&] {
        return std::distance(fs::directory_iterator(temp), fs::directory_iterator());
    };

    ASSERT_EQ(zov_sip_start(), 0);
    zov_sip_iterate();
    EXPECT_EQ(entries(), 1) << "one scratch folder while the engine runs";
    zov_sip_stop();
    EXPECT_EQ(entries(), 0) << "and none once it stopped";
    EXPECT_FALSE(fs::exists("linphonerc"));

    if (previous != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    fs::remove_all(temp);
}

}  // namespace
}  // namespace zov::test
