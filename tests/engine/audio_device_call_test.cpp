// The device choice and a call: a call already up moves to the chosen device
// at once, and the next call starts on it; an incoming call rings on the
// device chosen for ringing, which the sound server shows as the ring's
// stream on that sink.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// What `pactl` prints for a `list … short`, one line a row.
std::vector<std::vector<std::string>> PactlRows(const char* what) {
    std::vector<std::vector<std::string>> rows;
    const std::string command = std::string("pactl list ") + what + " short 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return rows;
    char line[1024];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;) row.push_back(field);
        if (!row.empty()) rows.push_back(std::move(row));
    }
    pclose(pipe);
    return rows;
}

// The names of the sinks that some stream plays on now.
std::set<std::string> SinksPlaying() {
    std::map<std::string, std::string> sinkNames;
    for (const auto& row : PactlRows("sinks")) {
        if (row.size() >= 2) sinkNames[row[0]] = row[1];
    }
    std::set<std::string> playing;
    for (const auto& row : PactlRows("sink-inputs")) {
        if (row.size() >= 2 && sinkNames.count(row[1]) > 0) playing.insert(sinkNames[row[1]]);
    }
    return playing;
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

// The ring has a device of its own: chosen, it stays there whatever the
// speaker; left to follow, it goes where the calls are heard.
TEST_F(AudioDeviceCallTest, TheRingDeviceIsChosenApartOrFollowsTheSpeaker) {
    const std::string headset = IdNamed(false, "Headset");
    ASSERT_FALSE(headset.empty());
    const std::string unchosen = zov_sip_ring_device();
    ASSERT_NE(unchosen, headset) << "rings on the default speaker at first";

    ASSERT_EQ(zov_sip_set_ring_device(headset.c_str()), 0);
    EXPECT_EQ(zov_sip_ring_device_choice(), headset);
    EXPECT_EQ(zov_sip_ring_device(), headset);
    ASSERT_EQ(zov_sip_set_audio_device(false, ""), 0);
    EXPECT_EQ(zov_sip_ring_device(), headset) << "a speaker choice leaves the ring where it is";

    EXPECT_EQ(zov_sip_set_ring_device("no such device"), -1);
    EXPECT_EQ(zov_sip_ring_device_choice(), headset) << "a refused id changes nothing";
    EXPECT_EQ(zov_sip_set_ring_device(IdNamed(true, "Microfone do headset").c_str()), -1)
        << "a microphone cannot ring";

    ASSERT_EQ(zov_sip_set_ring_device(""), 0);
    EXPECT_EQ(zov_sip_ring_device(), unchosen);
    ASSERT_EQ(zov_sip_set_audio_device(false, headset.c_str()), 0);
    EXPECT_EQ(zov_sip_ring_device(), headset) << "following the speaker";
    ASSERT_EQ(zov_sip_set_audio_device(false, ""), 0);
    EXPECT_EQ(zov_sip_ring_device(), unchosen);
}

TEST_F(AudioDeviceCallTest, AnIncomingCallRingsOnTheRingDevice) {
    ASSERT_EQ(zov_sip_set_ring_device(IdNamed(false, "Headset").c_str()), 0);
    SipPeer& caller = AddPeer(kExt1002);
    ASSERT_NE(caller.Dial(kExt1001.user), nullptr);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateIncomingReceived}));
    EXPECT_TRUE(WaitUntil([] { return SinksPlaying().count("zov_headset") > 0; }))
        << "no stream on the headset while the call rings";
    EXPECT_EQ(SinksPlaying().count("zov_null"), 0u) << "the ring is on the default speaker too";
    ASSERT_EQ(zov_sip_hangup(), 0);
    WaitForNoCallAndTakeRecords(1);
}

}  // namespace
}  // namespace zov::test
