#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine_fixture.h"

namespace zovtest {
namespace {

using AudioTest = EngineTest;

TEST_F(AudioTest, GainsOutsideTheRangeOrNotFiniteAreRefused) {
    ASSERT_EQ(zov_sip_start(), 0);
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double gain;
        int32_t result;
    } cases[] = {
        {-30.0, 0}, {6.0, 0}, {0.0, 0}, {-12.5, 0},
        {-30.01, -1}, {6.01, -1}, {std::nan(""), -1}, {inf, -1}, {-inf, -1},
    };
    for (bool microphone : {true, false}) {
        ASSERT_EQ(zov_sip_set_audio_gain(microphone, 1.5), 0);
        for (const auto& c : cases) {
            const double before = zov_sip_audio_gain(microphone);
            EXPECT_EQ(zov_sip_set_audio_gain(microphone, c.gain), c.result)
                << c.gain << (microphone ? " mic" : " speaker");
            if (c.result == 0) {
                EXPECT_EQ(zov_sip_audio_gain(microphone), c.gain);
            } else {
                EXPECT_EQ(zov_sip_audio_gain(microphone), before) << "refused gain changed it";
            }
        }
    }
}

TEST_F(AudioTest, GainIsNarrowedToFloatAndEachDirectionIsSeparate) {
    ASSERT_EQ(zov_sip_start(), 0);
    ASSERT_EQ(zov_sip_set_audio_gain(true, 0.1), 0);
    ASSERT_EQ(zov_sip_set_audio_gain(false, -7.25), 0);
    EXPECT_EQ(zov_sip_audio_gain(true), static_cast<double>(0.1f));
    EXPECT_EQ(zov_sip_audio_gain(false), -7.25);
}

TEST_F(AudioTest, GainsDoNotOutliveTheEngine) {
    ASSERT_EQ(zov_sip_start(), 0);
    ASSERT_EQ(zov_sip_set_audio_gain(true, -20.0), 0);
    zov_sip_stop();
    EXPECT_EQ(zov_sip_audio_gain(true), 0.0);
    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_EQ(zov_sip_audio_gain(true), 0.0);
}

TEST_F(AudioTest, DeviceNamesAreNeverNull) {
    ASSERT_NE(zov_sip_audio_device(true), nullptr);
    ASSERT_EQ(zov_sip_start(), 0);
    const char* microphone = zov_sip_audio_device(true);
    const char* speaker = zov_sip_audio_device(false);
    ASSERT_NE(microphone, nullptr);
    ASSERT_NE(speaker, nullptr);
    // The test runner starts a sound server with null devices and says so;
    // liblinphone then names them.
    if (std::getenv("ZOV_TEST_SOUND_SERVER") != nullptr) {
        EXPECT_STRNE(microphone, "");
        EXPECT_STRNE(speaker, "");
    }
}

}  // namespace
}  // namespace zovtest
