#include <linphone/core.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "provider_fixture.h"

namespace zov::test {
namespace {

// What the peer hears of a steady tone, and of a muted microphone. The tone
// arrives at about -11 dBm0; silence measures about -44 dBm0 here (the
// meter's floor after µ-law), far from the tone either way.
constexpr float kHearsTone = -20.0f;
constexpr float kHearsSilence = -35.0f;

// A microphone that hears a steady 440 Hz tone: a sine source loaded into the
// tests' PulseAudio server for one test and made the engine's capture device.
// In liblinphone's file mode the microphone's gain and mute are bypassed, so
// only a real capture device shows what muting does.
class ToneMicrophone {
public:
    static constexpr char kName[] = "zov_test_tone";

    ToneMicrophone() {
        const std::string command =
            std::string("pactl load-module module-sine-source source_name=") + kName +
            " frequency=440 source_properties=device.description=" + kName + " 2>/dev/null";
        if (FILE* output = popen(command.c_str(), "r")) {
            char line[32] = {};
            if (fgets(line, sizeof line, output) != nullptr) module_ = std::atoi(line);
            pclose(output);
        }
    }
    ~ToneMicrophone() {
        if (module_ < 0) return;
        const std::string command = "pactl unload-module " + std::to_string(module_);
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    }

    // Makes the tone the engine's microphone for the calls it places next.
    bool UseInEngine() const {
        if (module_ < 0) return false;
        linphone_core_reload_sound_devices(g_engine.core);
        bool found = false;
        bctbx_list_t* devices = linphone_core_get_extended_audio_devices(g_engine.core);
        for (bctbx_list_t* item = devices; item != nullptr; item = bctbx_list_next(item)) {
            auto* device = static_cast<LinphoneAudioDevice*>(bctbx_list_get_data(item));
            const char* name = linphone_audio_device_get_device_name(device);
            if (!found && name != nullptr && std::string(name) == kName &&
                linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityRecord)) {
                linphone_core_set_default_input_audio_device(g_engine.core, device);
                found = true;
            }
        }
        bctbx_list_free_with_data(
            devices, reinterpret_cast<bctbx_list_free_func>(linphone_audio_device_unref));
        return found;
    }

private:
    int module_ = -1;
};

using InCallTest = ProviderTest;

TEST_F(InCallTest, DigitsArriveInOrderEvenWhenKeyedInQuickly) {
    StartRegistered();
    SipPeer& peer = AddPeer(kExt1002);
    ConnectTo(peer);
    for (char digit : std::string("1*#")) ASSERT_EQ(zov_sip_send_dtmf(digit), 0) << digit;
    EXPECT_TRUE(WaitUntil([&] { return peer.ReceivedDigits().size() >= 3; }));
    EXPECT_EQ(peer.ReceivedDigits(), "1*#");

    // Every key of the pad, each pressed while the one before is still
    // being sent.
    const std::string every = "0123456789*#ABCD";
    for (char digit : every) {
        ASSERT_EQ(zov_sip_send_dtmf(digit), 0) << digit;
        zov_sip_iterate();
    }
    EXPECT_TRUE(WaitUntil([&] { return peer.ReceivedDigits().size() >= 3 + every.size(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(peer.ReceivedDigits(), "1*#" + every);
    EXPECT_STREQ(zov_sip_take_failed_dtmf(), "") << "none was lost";
}

// Digits waiting behind a sequence that is still going out are lost when the
// other side hangs up first: they are reported once, in the order keyed in.
TEST_F(InCallTest, WaitingDigitsLostWithTheCallAreReportedOnce) {
    StartRegistered();
    SipPeer& peer = AddPeer(kExt1002);
    ConnectTo(peer);
    // liblinphone spaces a sequence's digits by this delay, so the first
    // digit keeps the others waiting well past the hang-up.
    linphone_config_set_int(linphone_core_get_config(g_engine.core), "net", "dtmf_delay_ms", 5000);
    for (char digit : std::string("1*2#")) ASSERT_EQ(zov_sip_send_dtmf(digit), 0) << digit;
    zov_sip_iterate();
    EXPECT_STREQ(zov_sip_take_failed_dtmf(), "") << "waiting is no failure";

    ASSERT_EQ(peer.Hangup(), 0);
    WaitForNoCallAndTakeRecords(1);
    EXPECT_STREQ(zov_sip_take_failed_dtmf(), "*2#") << "the first had gone to liblinphone";
    EXPECT_STREQ(zov_sip_take_failed_dtmf(), "");
    EXPECT_EQ(peer.ReceivedDigits(), "");
}

TEST_F(InCallTest, DigitsReachThePartyThatHoldsUs) {
    StartRegistered();
    SipPeer& peer = AddPeer(kExt1002);
    ConnectTo(peer);
    ASSERT_EQ(peer.Hold(), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStatePausedByRemote}));
    ASSERT_EQ(zov_sip_send_dtmf('5'), 0);
    EXPECT_TRUE(WaitUntil([&] { return !peer.ReceivedDigits().empty(); }));
    EXPECT_EQ(peer.ReceivedDigits(), "5");
}

TEST_F(InCallTest, RefusedDigitsAndMuting) {
    const struct {
        char digit;
        bool valid;
    } digits[] = {{'0', true},  {'9', true},  {'*', true},   {'#', true},
                  {'A', true},  {'D', true},  {'a', false},  {'E', false},
                  {'+', false}, {' ', false}, {'\0', false}, {'\x80', false}};
    // Stopped, then started without a call: nothing to send on or mute.
    for (const auto& d : digits) EXPECT_EQ(zov_sip_send_dtmf(d.digit), -1) << int(d.digit);
    EXPECT_EQ(zov_sip_set_microphone_muted(true), -1);
    EXPECT_FALSE(zov_sip_microphone_muted());
    StartRegistered();
    for (const auto& d : digits) EXPECT_EQ(zov_sip_send_dtmf(d.digit), -1) << int(d.digit);
    EXPECT_EQ(zov_sip_set_microphone_muted(true), -1);
    EXPECT_FALSE(zov_sip_microphone_muted());

    // A call that rings has no stream yet; one we hold has none to send on.
    SipPeer& peer = AddPeer(kExt1002);
    ASSERT_TRUE(peer.Dial("1001"));
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateIncomingReceived}));
    EXPECT_EQ(zov_sip_send_dtmf('1'), -1);
    ASSERT_EQ(zov_sip_answer(), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
    ASSERT_TRUE(WaitUntil([&] { return peer.State() == LinphoneCallStateStreamsRunning; }));
    for (const auto& d : digits) {
        EXPECT_EQ(zov_sip_send_dtmf(d.digit) == 0, d.valid) << int(d.digit);
    }
    EXPECT_TRUE(WaitUntil([&] { return peer.ReceivedDigits() == "09*#AD"; }))
        << peer.ReceivedDigits();
    ASSERT_EQ(zov_sip_hold(true), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStatePaused}));
    EXPECT_EQ(zov_sip_send_dtmf('1'), -1);
    EXPECT_EQ(zov_sip_set_microphone_muted(true), 0) << "a held call can be muted";
    EXPECT_TRUE(zov_sip_microphone_muted());
}

TEST_F(InCallTest, MutingSilencesUsUntilUnmutedAcrossHoldAndEndsWithTheCall) {
    if (std::getenv("ZOV_TEST_SOUND_SERVER") == nullptr) {
        GTEST_SKIP() << "needs the tests' PulseAudio server";
    }
    const ToneMicrophone tone;
    StartRegistered();
    ASSERT_TRUE(tone.UseInEngine());
    SipPeer& peer = AddPeer(kExt1002);
    const auto hears = [&](float level) {
        return WaitUntil([&] { return peer.ReceivedLevel() > level; });
    };
    const auto hearsSilence = [&] {
        return WaitUntil([&] { return peer.ReceivedLevel() < kHearsSilence; });
    };

    ConnectTo(peer);
    ASSERT_TRUE(hears(kHearsTone)) << peer.ReceivedLevel();
    ASSERT_EQ(zov_sip_set_microphone_muted(true), 0);
    EXPECT_TRUE(zov_sip_microphone_muted());
    EXPECT_TRUE(hearsSilence()) << peer.ReceivedLevel();
    EXPECT_EQ(zov_sip_call_state(), LinphoneCallStateStreamsRunning) << "muting is no hold";

    ASSERT_EQ(zov_sip_hold(true), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStatePaused}));
    ASSERT_EQ(zov_sip_hold(false), 0);
    ASSERT_TRUE(WaitForCallState({LinphoneCallStateStreamsRunning}));
    EXPECT_TRUE(zov_sip_microphone_muted()) << "kept across hold and resume";
    // The peer's meter lags the stream by up to two seconds: the tone coming
    // back would show within this span.
    EXPECT_FALSE(
        WaitUntil([&] { return peer.ReceivedLevel() > kHearsTone; }, std::chrono::seconds(4)));

    ASSERT_EQ(zov_sip_set_microphone_muted(false), 0);
    EXPECT_FALSE(zov_sip_microphone_muted());
    EXPECT_TRUE(hears(kHearsTone)) << peer.ReceivedLevel();

    // Muted when it ends, the next call starts open.
    ASSERT_EQ(zov_sip_set_microphone_muted(true), 0);
    ASSERT_EQ(zov_sip_hangup(), 0);
    WaitForNoCallAndTakeRecords(1);
    EXPECT_FALSE(zov_sip_microphone_muted());
    ConnectTo(peer);
    EXPECT_FALSE(zov_sip_microphone_muted());
    EXPECT_TRUE(hears(kHearsTone)) << peer.ReceivedLevel();
}

}  // namespace
}  // namespace zov::test
