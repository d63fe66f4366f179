// The device choice and a call: a call already up moves to the chosen device
// at once, and the next call starts on it.
#include <cstdlib>
#include <string>

#include "provider_fixture.h"

namespace zov::test {
namespace {

// The id of the device of that name, as the engine lists it; empty if none.
std::string IdNamed(bool input, const std::string& name) {
    const int32_t count = zov_sip_list_audio_devices(input);
    for (int32_t i = 0; i < count; ++i) {
        if (name == zov_sip_listed_audio_device_name(input, i)) {
            return zov_sip_listed_audio_device_id(input, i);
        }
    }
    return {};
}

class AudioDeviceCallTest : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        if (std::getenv("ZOV_TEST_SOUND_SERVER") == nullptr) {
            GTEST_SKIP() << "needs the test runner's sound server, with its second devices";
        }
        StartRegistered();
    }
};

TEST_F(AudioDeviceCallTest, ACallInProgressMovesToTheChosenDevicesAtOnce) {
    SipPeer& callee = AddPeer(kExt1002);
    ConnectTo(callee);
    ASSERT_NE(zov_sip_audio_device(false), std::string("Headset"));
    ASSERT_NE(zov_sip_audio_device(true), std::string("Microfone do headset"));

    ASSERT_EQ(zov_sip_set_audio_device(false, IdNamed(false, "Headset").c_str()), 0);
    ASSERT_EQ(zov_sip_set_audio_device(true, IdNamed(true, "Microfone do headset").c_str()), 0);
    // The names are the call's own devices while it lasts.
    EXPECT_EQ(zov_sip_audio_device(false), std::string("Headset"));
    EXPECT_EQ(zov_sip_audio_device(true), std::string("Microfone do headset"));
    EXPECT_TRUE(Talking(zov_sip_call_state())) << "the call goes on";

    ASSERT_EQ(zov_sip_set_audio_device(false, ""), 0);
    EXPECT_NE(zov_sip_audio_device(false), std::string("Headset")) << "back to the default";
    ASSERT_EQ(zov_sip_hangup(), 0);
    WaitForNoCallAndTakeRecords(1);
}

TEST_F(AudioDeviceCallTest, TheNextCallStartsOnTheChosenDevice) {
    ASSERT_EQ(zov_sip_set_audio_device(false, IdNamed(false, "Headset").c_str()), 0);
    SipPeer& callee = AddPeer(kExt1002);
    ConnectTo(callee);
    EXPECT_EQ(zov_sip_audio_device(false), std::string("Headset"));
    ASSERT_EQ(zov_sip_hangup(), 0);
    WaitForNoCallAndTakeRecords(1);
}

}  // namespace
}  // namespace zov::test
