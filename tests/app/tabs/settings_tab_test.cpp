#include <QSignalSpy>

#include <cmath>
#include <limits>

#include "audio_devices_controller.h"
#include "build_settings.h"
#include "screen_texts.h"
#include "settings_controller.h"
#include "tab_fixture.h"

namespace zov {
namespace {

using test::WaitUntil;
using uiengine::EncodableMap;
using uiengine::MethodReply;

using SettingsTabTest = test::TabTest;

// Loads and waits for the answer, whichever it is.
void loadAndWait(SettingsController& tab) {
    QSignalSpy shown(&tab, &SettingsController::shownChanged);
    tab.load();
    ASSERT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
}

TEST(SettingsGainTest, FiniteNumbersAreLimitedToTheSliderRangeAndAnythingElseIsZero) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        QVariant value;
        double expected;
    } cases[] = {
        {QVariant(12), 6.0},
        {QVariant(-45.0), -30.0},
        {QVariant(-12.5), -12.5},
        {QVariant(qlonglong(-3)), -3.0},
        {QVariant(6.0), 6.0},
        {QVariant(std::nan("")), 0.0},
        {QVariant(inf), 0.0},
        {QVariant(-inf), 0.0},
        {QVariant(QStringLiteral("-6")), 0.0},
        {QVariant(true), 0.0},
        {QVariant(), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsController::gain(c.value), c.expected)
            << c.value.toString().toStdString() << " of type " << c.value.typeId();
    }
}

TEST(SettingsLevelTextTest, SignWholeDecibelsHalvesAwayFromZero) {
    const struct {
        double level;
        const char* expected;
    } cases[] = {
        {3.0, "+3 dB"}, {0.0, "0 dB"},   {-12.0, "-12 dB"}, {0.3, "+0 dB"},    {-0.4, "0 dB"},
        {2.5, "+3 dB"}, {-2.5, "-3 dB"}, {6.0, "+6 dB"},    {-30.0, "-30 dB"}, {-0.5, "-1 dB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsController::levelText(c.level), QString::fromLatin1(c.expected))
            << c.level;
    }
}

TEST_F(SettingsTabTest, ShowsTheHostsDevicesLevelsAndVersion) {
    SettingsController tab;
    EXPECT_FALSE(tab.loaded()) << "spinner until the first answer";
    EXPECT_EQ(tab.supportPhoneLabel(), QString::fromUtf8(kSupportPhoneLabel));

    const auto started = test::await(gateway().initialize());
    ASSERT_TRUE(started && started->ok());
    loadAndWait(tab);
    ASSERT_TRUE(tab.loaded());
    EXPECT_FALSE(tab.loadFailed());
    // The names depend on the sound server the test runs with: the tab shows
    // what the host answers, whatever it is.
    const auto reply = test::await(gateway().audioSettings());
    ASSERT_TRUE(reply && reply->ok());
    EXPECT_FALSE(tab.microphoneName().isEmpty());
    EXPECT_EQ(tab.microphoneName(), reply->value().value(QStringLiteral("microphone")).toString());
    EXPECT_EQ(tab.speakerName(), reply->value().value(QStringLiteral("speaker")).toString());
    EXPECT_TRUE(tab.hasVersion());
    EXPECT_EQ(
        tab.version(),
        QStringLiteral("%1 (build %2)").arg(QString::fromUtf8(kAppVersion)).arg(kBuildNumber));

    // A slider let go at the far left: applied by the host, nothing said.
    tab.setLevel(true, -30.0);
    EXPECT_EQ(tab.microphoneLevel(), -30.0);
    tab.saveGain(true, -30.0);
    ASSERT_TRUE(WaitUntil([] { return zov_sip_audio_gain(true) == -30.0; }));
    test::DrainPostedEvents();
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(tab.microphoneLevel(), -30.0);

    loadAndWait(tab);
    EXPECT_EQ(tab.microphoneLevel(), -30.0);
    EXPECT_EQ(tab.speakerLevel(), 0.0);
}

TEST_F(SettingsTabTest, OutOfRangeAndMissingValuesOfAReply) {
    host_->answerWith(MethodReply::Success(EncodableMap{
        {"microphone", ""},
        {"microphoneGain", int32_t(12)},
        {"speakerGain", -45.0},
        {"version", int32_t(27)},
    }));
    SettingsController tab;
    loadAndWait(tab);
    ASSERT_TRUE(tab.loaded());
    EXPECT_EQ(tab.microphoneLevel(), 6.0);
    EXPECT_EQ(tab.speakerLevel(), -30.0);
    EXPECT_EQ(tab.microphoneName(), "");
    EXPECT_EQ(tab.speakerName(), "");
    EXPECT_FALSE(tab.hasVersion()) << "a version that is not a text";

    host_->answerWith(MethodReply::Success(EncodableMap{}));
    loadAndWait(tab);
    EXPECT_EQ(tab.microphoneLevel(), 0.0);
    EXPECT_EQ(tab.speakerLevel(), 0.0);
    EXPECT_FALSE(tab.hasVersion());
}

TEST_F(SettingsTabTest, AFailedLoadKeepsTheLastReplyUntilARefreshWorks) {
    SettingsController tab;
    gateway().attach(nullptr);
    loadAndWait(tab);
    EXPECT_TRUE(tab.loadFailed());
    EXPECT_FALSE(tab.loaded());

    gateway().attach(&host_->uiSide());
    loadAndWait(tab);
    EXPECT_FALSE(tab.loadFailed());
    ASSERT_TRUE(tab.loaded());
    EXPECT_EQ(tab.speakerName(), "Alto-falante padrão do sistema");

    host_->answerWith(MethodReply::Error("audio", "sem dispositivos"));
    loadAndWait(tab);
    EXPECT_TRUE(tab.loadFailed());
    EXPECT_EQ(tab.speakerName(), "Alto-falante padrão do sistema") << "the last reply stays";
    EXPECT_TRUE(messages_.isEmpty()) << "a failed load is shown in the tab, not as a message";
}

TEST_F(SettingsTabTest, AFailedLevelChangeSaysSoAndReloadsTheHostsLevels) {
    // With the engine stopped the real host cannot apply a level.
    SettingsController tab;
    loadAndWait(tab);
    ASSERT_EQ(tab.microphoneLevel(), 0.0);
    tab.setLevel(false, -20.0);
    tab.saveGain(false, -20.0);
    ASSERT_TRUE(WaitUntil([&] { return !messages_.isEmpty(); }));
    EXPECT_EQ(messages_, QStringList{QString::fromUtf8(texts::kLevelNotSet)});
    ASSERT_TRUE(WaitUntil([&] { return tab.speakerLevel() == 0.0; }))
        << "the slider returns to the host's level";
    EXPECT_EQ(receivedMethods(), (QStringList{"audioSettings", "speakerGain", "audioSettings"}));
}

TEST_F(SettingsTabTest, ALevelTheHostAppliedButDidNotStoreIsAFailureToo) {
    SettingsController tab;
    loadAndWait(tab);
    host_->answerWith(MethodReply::Error("audio", "Nível aplicado, mas não salvo."));
    tab.saveGain(true, 3.0);
    ASSERT_TRUE(WaitUntil([&] { return receivedMethods().size() == 3; }));
    EXPECT_EQ(receivedMethods().last(), "audioSettings");
    EXPECT_EQ(messages_, QStringList{QString::fromUtf8(texts::kLevelNotSet)})
        << "the host's own text is not shown";
}

TEST_F(SettingsTabTest, SupportLinkSaysWhenTheChatCannotBeOpened) {
    SettingsController tab;
    tab.openSupport();
    ASSERT_TRUE(WaitUntil([&] { return receivedMethods().size() == 1; }));
    test::DrainPostedEvents();
    EXPECT_TRUE(messages_.isEmpty());

    host_->openSucceeds = false;
    tab.openSupport();
    ASSERT_TRUE(WaitUntil([&] { return !messages_.isEmpty(); }));
    EXPECT_EQ(messages_, QStringList{QString::fromUtf8(texts::kSupportNotOpened)});
}

void loadAndWait(AudioDevicesController& devices) {
    QSignalSpy changed(&devices, &AudioDevicesController::devicesChanged);
    devices.load();
    ASSERT_TRUE(WaitUntil([&] { return !changed.isEmpty(); }));
}

TEST_F(SettingsTabTest, ChoosingADeviceAppliesItAtOnceAndTheListFollows) {
    if (!qEnvironmentVariableIsSet("ZOV_TEST_SOUND_SERVER")) {
        GTEST_SKIP() << "needs the test runner's sound server";
    }
    const auto started = test::await(gateway().initialize());
    ASSERT_TRUE(started && started->ok());
    const std::string defaultSpeaker = zov_sip_audio_device(false);
    AudioDevicesController devices;
    loadAndWait(devices);
    ASSERT_TRUE(devices.loaded());
    EXPECT_EQ(devices.speakerIndex(), 0) << "the system's default until a choice";
    EXPECT_TRUE(devices.microphoneNames().contains("Microfone do headset"));
    const int headset = int(devices.speakerNames().indexOf("Headset")) + 1;
    ASSERT_GT(headset, 0);

    QSignalSpy chosen(&devices, &AudioDevicesController::chosen);
    devices.choose(false, headset);
    EXPECT_TRUE(devices.busy());
    ASSERT_TRUE(WaitUntil([&] { return devices.speakerIndex() == headset; }));
    EXPECT_EQ(zov_sip_audio_device(false), std::string("Headset"));
    EXPECT_EQ(chosen.size(), 1) << "the settings reload the device in use";
    EXPECT_FALSE(devices.busy());

    devices.choose(false, 0);
    ASSERT_TRUE(WaitUntil([&] { return devices.speakerIndex() == 0; }));
    EXPECT_EQ(zov_sip_audio_device(false), defaultSpeaker);
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(host_->received().back().method, "audioDevices");
    EXPECT_EQ(host_->received().end()[-2].arguments, uiengine::EncodableValue(std::string()))
        << "the default goes out as the empty id";
}

// The ring's list offers the speakers; its choice is its own, and the
// speaker's list does not move with it.
TEST_F(SettingsTabTest, TheRingIsChosenAmongTheSpeakersApartFromTheSpeaker) {
    if (!qEnvironmentVariableIsSet("ZOV_TEST_SOUND_SERVER")) {
        GTEST_SKIP() << "needs the test runner's sound server";
    }
    const auto started = test::await(gateway().initialize());
    ASSERT_TRUE(started && started->ok());
    AudioDevicesController devices;
    loadAndWait(devices);
    ASSERT_TRUE(devices.loaded());
    EXPECT_EQ(devices.ringIndex(), 0) << "where the calls are heard, until a choice";
    const int headset = int(devices.speakerNames().indexOf("Headset")) + 1;
    ASSERT_GT(headset, 0);

    devices.chooseRing(headset);
    ASSERT_TRUE(WaitUntil([&] { return devices.ringIndex() == headset; }));
    EXPECT_EQ(devices.speakerIndex(), 0);
    EXPECT_NE(zov_sip_audio_device(false), std::string("Headset"));
    EXPECT_EQ(host_->received().end()[-2].method, "ringDevice");

    devices.chooseRing(0);
    ASSERT_TRUE(WaitUntil([&] { return devices.ringIndex() == 0; }));
    EXPECT_EQ(std::string(zov_sip_ring_device_choice()), "");
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(SettingsTabTest, DeviceEntriesOfTheWrongShapeAreLeftOutAndAnUnknownChoiceIsTheDefault) {
    using uiengine::EncodableList;
    host_->answerWith(MethodReply::Success(EncodableMap{
        {"microphones",
         EncodableList{EncodableMap{{"id", "a"}, {"name", "A"}},
                       EncodableMap{{"id", int32_t(1)}, {"name", "B"}},
                       uiengine::EncodableValue("x"), EncodableMap{{"id", "c"}, {"name", "C"}}}},
        {"microphoneDevice", "c"},
        {"speakerDevice", "gone"},
    }));
    AudioDevicesController devices;
    loadAndWait(devices);
    ASSERT_TRUE(devices.loaded());
    EXPECT_EQ(devices.microphoneNames(), (QStringList{"A", "C"}));
    EXPECT_EQ(devices.microphoneIndex(), 2);
    EXPECT_EQ(devices.speakerNames(), QStringList());
    EXPECT_EQ(devices.speakerIndex(), 0);

    // Out of the list, or what is chosen already: nothing to send.
    devices.choose(true, 3);
    devices.choose(true, 2);
    devices.choose(true, -1);
    test::DrainPostedEvents();
    EXPECT_EQ(receivedMethods(), QStringList{"audioDevices"});

    // The speaker kept is gone: the list shows the default, and choosing it
    // stores the default, or the old device would come back with it.
    devices.choose(false, 0);
    ASSERT_TRUE(WaitUntil([&] { return receivedMethods().size() == 3; }));
    EXPECT_EQ(receivedMethods(), (QStringList{"audioDevices", "speakerDevice", "audioDevices"}));
    EXPECT_EQ(host_->received()[1].arguments, uiengine::EncodableValue(""));
}

TEST_F(SettingsTabTest, ARefusedDeviceSaysSoAndReloads) {
    host_->answerWith(MethodReply::Success(EncodableMap{
        {"speakers", uiengine::EncodableList{EncodableMap{{"id", "a"}, {"name", "A"}}}},
    }));
    AudioDevicesController devices;
    loadAndWait(devices);
    host_->answerWith(MethodReply::Error("sip", "A operação SIP falhou."));
    devices.choose(false, 1);
    ASSERT_TRUE(WaitUntil([&] { return !messages_.isEmpty(); }));
    EXPECT_EQ(messages_, QStringList{QString::fromUtf8(texts::kDeviceNotChosen)});
    ASSERT_TRUE(WaitUntil([&] { return receivedMethods().size() == 3; }));
    EXPECT_EQ(receivedMethods(), (QStringList{"audioDevices", "speakerDevice", "audioDevices"}));
}

TEST_F(SettingsTabTest, AnswersForADroppedTabAreIgnored) {
    host_->openSucceeds = false;
    auto tab = std::make_unique<SettingsController>();
    tab->saveGain(true, -6.0);
    tab->openSupport();
    tab.reset();
    ASSERT_TRUE(WaitUntil([&] { return receivedMethods().size() == 2; }));
    test::DrainPostedEvents();
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(receivedMethods().size(), 2) << "no reload for a tab that is gone";
}

}  // namespace
}  // namespace zov
