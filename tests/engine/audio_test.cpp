#include <gtest/gtest.h>
#include <linphone/core.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace zov::test {
namespace {

using AudioTest = EngineTest;

TEST_F(AudioTest, GainsOutsideTheRangeOrNotFiniteAreRefused) {
    ASSERT_EQ(zov_sip_start(), 0);
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double gain;
        int32_t result;
    } cases[] = {
        {-30.0, 0}, {6.0, 0},           {0.0, 0},  {-12.5, 0}, {-30.01, -1},
        {6.01, -1}, {std::nan(""), -1}, {inf, -1}, {-inf, -1},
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

struct Listed {
    std::string id;
    std::string name;
};

std::vector<Listed> ListDevices(bool input) {
    std::vector<Listed> devices;
    const int32_t count = zov_sip_list_audio_devices(input);
    for (int32_t i = 0; i < count; ++i) {
        devices.push_back(
            {zov_sip_listed_audio_device_id(input, i), zov_sip_listed_audio_device_name(input, i)});
    }
    return devices;
}

// The id of the listed device of that name; empty when there is none.
std::string IdNamed(bool input, const std::string& name) {
    for (const Listed& device : ListDevices(input)) {
        if (device.name == name) return device.id;
    }
    return {};
}

// The test runner's sound server has two null sinks and two null sources,
// each pair with a second device for the choice to move to.
constexpr char kSecondSpeaker[] = "Headset";
constexpr char kSecondMicrophone[] = "Microfone do headset";

class AudioDeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (std::getenv("ZOV_TEST_SOUND_SERVER") == nullptr) {
            GTEST_SKIP() << "needs the test runner's sound server";
        }
    }
};

TEST_F(AudioDeviceTest, NothingIsListedOrChosenWhileStopped) {
    EXPECT_EQ(zov_sip_list_audio_devices(true), 0);
    EXPECT_STREQ(zov_sip_listed_audio_device_id(true, 0), "");
    EXPECT_STREQ(zov_sip_listed_audio_device_name(false, 0), "");
    EXPECT_EQ(zov_sip_set_audio_device(true, ""), -1);
    EXPECT_STREQ(zov_sip_audio_device_choice(true), "");
}

TEST_F(AudioDeviceTest, EachDirectionListsOnlyItsOwnDevices) {
    ASSERT_EQ(zov_sip_start(), 0);
    const std::string speaker = IdNamed(false, kSecondSpeaker);
    const std::string microphone = IdNamed(true, kSecondMicrophone);
    EXPECT_NE(speaker, "");
    EXPECT_NE(microphone, "");
    EXPECT_EQ(IdNamed(true, kSecondSpeaker), "") << "a sink is no microphone";
    EXPECT_EQ(IdNamed(false, kSecondMicrophone), "") << "a source is no speaker";
    const int32_t count = zov_sip_list_audio_devices(false);
    EXPECT_STREQ(zov_sip_listed_audio_device_id(false, count), "");
    EXPECT_STREQ(zov_sip_listed_audio_device_name(false, -1), "");
}

TEST_F(AudioDeviceTest, AChoiceAppliesAtOnceAndTheEmptyIdGoesBackToTheDefault) {
    ASSERT_EQ(zov_sip_start(), 0);
    for (bool input : {true, false}) {
        const std::string defaultName = zov_sip_audio_device(input);
        const std::string second = input ? kSecondMicrophone : kSecondSpeaker;
        ASSERT_NE(defaultName, second) << "the second device must not be the default";
        const std::string id = IdNamed(input, second);
        ASSERT_NE(id, "");

        ASSERT_EQ(zov_sip_set_audio_device(input, id.c_str()), 0);
        EXPECT_EQ(zov_sip_audio_device(input), second);
        EXPECT_EQ(zov_sip_audio_device_choice(input), id);

        const std::string other = IdNamed(!input, input ? kSecondSpeaker : kSecondMicrophone);
        for (const char* refused : {"PulseAudio Unknown: no such device", other.c_str()}) {
            EXPECT_EQ(zov_sip_set_audio_device(input, refused), -1) << refused;
            EXPECT_EQ(zov_sip_audio_device(input), second) << "a refused id changes nothing";
        }
        EXPECT_EQ(zov_sip_set_audio_device(input, nullptr), -1);

        ASSERT_EQ(zov_sip_set_audio_device(input, ""), 0);
        EXPECT_EQ(zov_sip_audio_device(input), defaultName);
        EXPECT_STREQ(zov_sip_audio_device_choice(input), "");
    }
}

// liblinphone also offers ALSA's "default", the route to the sound server's
// default device, in both directions: the empty id is the only default.
TEST_F(AudioDeviceTest, TheSystemDefaultIsChosenOnlyThroughTheEmptyId) {
    ASSERT_EQ(zov_sip_start(), 0);
    std::string route;
    bctbx_list_t* all = linphone_core_get_extended_audio_devices(g_engine.core);
    for (const bctbx_list_t* item = all; item != nullptr; item = item->next) {
        const auto* device = static_cast<const LinphoneAudioDevice*>(item->data);
        if (std::string(linphone_audio_device_get_device_name(device)) == "default") {
            route = linphone_audio_device_get_id(device);
        }
    }
    bctbx_list_free_with_data(all,
                              reinterpret_cast<bctbx_list_free_func>(linphone_audio_device_unref));
    ASSERT_NE(route, "") << "liblinphone offers no \"default\" here";
    for (bool input : {true, false}) {
        SCOPED_TRACE(input ? "microphones" : "speakers");
        EXPECT_EQ(IdNamed(input, "default"), "");
        EXPECT_NE(IdNamed(input, input ? kSecondMicrophone : kSecondSpeaker), "");
        EXPECT_EQ(zov_sip_set_audio_device(input, route.c_str()), -1);
        EXPECT_STREQ(zov_sip_audio_device_choice(input), "");
    }
}

TEST_F(AudioDeviceTest, TheChoiceDoesNotOutliveTheEngine) {
    ASSERT_EQ(zov_sip_start(), 0);
    const std::string defaultName = zov_sip_audio_device(false);
    ASSERT_EQ(zov_sip_set_audio_device(false, IdNamed(false, kSecondSpeaker).c_str()), 0);
    zov_sip_stop();
    EXPECT_STREQ(zov_sip_audio_device_choice(false), "");
    ASSERT_EQ(zov_sip_start(), 0);
    EXPECT_STREQ(zov_sip_audio_device_choice(false), "");
    EXPECT_EQ(zov_sip_audio_device(false), defaultName);
}

}  // namespace
}  // namespace zov::test
