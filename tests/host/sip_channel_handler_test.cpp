#include "sip_channel_handler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "build_settings.h"
#include "event_pump.h"
#include "ini_settings_store.h"
#include "memory_vault.h"
#include "sip_channel_contract.h"
#include "xdg_autostart_entry.h"
#include "zov_sip.h"

namespace host {
namespace {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodReply;
using uiengine::MethodResult;

using zov::test::MemoryVault;

class SipChannelHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zov_sip_stop();
        ASSERT_TRUE(folder_.isValid());
        settingsFile_ = std::filesystem::path(folder_.path().toStdString()) / "Audio.ini";
        store_ = std::make_unique<zov::platform::IniSettingsStore>(settingsFile_);
        context_.lastRegistrationState = &lastRegistration_;
        context_.settings = store_.get();
        context_.credentials = &vault_;
        context_.openUrl = [this](const std::string& url) {
            openedUrls_.push_back(url);
            return openSucceeds_;
        };
        context_.defaultEndpoint = [](bool capture) -> std::optional<std::string> {
            return capture ? "Microfone padrão do sistema" : "Alto-falante padrão do sistema";
        };
        context_.contactNames = &contactNames_;
        context_.missedCalls = &missedCalls_;
    }
    void TearDown() override { zov_sip_stop(); }

    MethodReply Call(const std::string& method, EncodableValue argument = {}) {
        std::optional<MethodReply> reply;
        int answers = 0;
        HandleSipCall(context_, MethodCall{method, std::move(argument)},
                      std::make_unique<MethodResult>([&](const MethodReply& r) {
                          reply = r;
                          ++answers;
                      }));
        EXPECT_EQ(answers, 1) << method << " must be answered exactly once, before returning";
        return reply.value_or(MethodReply::NotImplemented());
    }

    static MethodReply SipError() { return MethodReply::Error("sip", "A operação SIP falhou."); }

    std::string SettingsText() {
        std::ifstream in(settingsFile_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir folder_;
    std::filesystem::path settingsFile_;
    std::unique_ptr<zov::platform::IniSettingsStore> store_;
    MemoryVault vault_;
    RegistrationState lastRegistration_ = RegistrationState::Ok;
    std::vector<std::string> openedUrls_;
    bool openSucceeds_ = true;
    ContactNames contactNames_;
    int32_t missedCalls_ = 7;
    SipHandlerContext context_;
};

TEST_F(SipChannelHandlerTest, NamesAreMatchedExactly) {
    for (const char* name : {"Initialize", "initialize ", "CALL", "audiosettings",
                             "readcredentials", "", "unknown", "hold\n"}) {
        EXPECT_EQ(Call(name), MethodReply::NotImplemented()) << '"' << name << '"';
    }
}

TEST_F(SipChannelHandlerTest, EngineMethodsFailWithTheSipErrorWhileStopped) {
    const EncodableValue destination = EncodableMap{{"destination", "1002"}};
    const EncodableValue callId = EncodableMap{{"callId", ""}};
    const struct {
        const char* method;
        EncodableValue argument;
    } cases[] = {
        {"register", EncodableMap{{"server", "127.0.0.1:5060"},
                                  {"username", "1001"},
                                  {"password", "senha1001"},
                                  {"transport", "udp"}}},
        {"connectExtension", {}},
        {"disconnectExtension", {}},
        {"setDoNotDisturb", EncodableMap{{"enabled", true}}},
        {"call", destination},
        {"answer", callId},
        {"hangup", callId},
        {"hold", {}},
        {"resume", {}},
        {"consult", destination},
        {"completeTransfer", {}},
        {"cancelTransfer", {}},
        {"sendDtmf", EncodableMap{{"digit", "1"}}},
        {"mute", {}},
        {"unmute", {}},
        {"microphoneGain", 0.0},
        {"speakerGain", 0.0},
        {"microphoneDevice", ""},
        {"speakerDevice", ""},
        {"ringDevice", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.method, c.argument), SipError()) << c.method;
}

TEST_F(SipChannelHandlerTest, RegisterAlwaysForcesTheNextRegistrationReport) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    for (const EncodableValue& argument :
         {EncodableValue(), EncodableValue("1001"), EncodableValue(EncodableMap{}),
          EncodableValue(EncodableMap{{"username", 1001}, {"password", "x"}})}) {
        lastRegistration_ = RegistrationState::Ok;
        EXPECT_EQ(Call("register", argument), SipError());
        EXPECT_EQ(lastRegistration_, kRegistrationUnreported);
    }
}

TEST_F(SipChannelHandlerTest, OnlyAnAcceptedRegisterNamesTheExtensionTheTrayShows) {
    std::string extension = "1003";
    context_.registeredExtension = &extension;
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(Call("register", EncodableMap{{"username", "10 01"}, {"password", "x"}}), SipError());
    EXPECT_EQ(extension, "1003");
    EXPECT_EQ(Call("register", EncodableMap{{"username", "1001"}, {"password", "senha1001"}}),
              MethodReply::Success());
    EXPECT_EQ(extension, "1001");
}

TEST_F(SipChannelHandlerTest, RefusedSwitchKeepsTheLastReport) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(Call("disconnectExtension"), SipError()) << "no account yet";
    EXPECT_EQ(lastRegistration_, RegistrationState::Ok);
}

TEST_F(SipChannelHandlerTest, DoNotDisturbTakesABoolAndReachesTheEngine) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    ASSERT_EQ(Call("setDoNotDisturb", EncodableMap{{"enabled", true}}), MethodReply::Success());
    EXPECT_TRUE(zov_sip_do_not_disturb());
    EXPECT_EQ(Call("setDoNotDisturb", EncodableMap{{"enabled", 0}}), SipError());
    EXPECT_TRUE(zov_sip_do_not_disturb()) << "a refused call changes nothing";
    ASSERT_EQ(Call("setDoNotDisturb", EncodableMap{{"enabled", false}}), MethodReply::Success());
    EXPECT_FALSE(zov_sip_do_not_disturb());
}

TEST_F(SipChannelHandlerTest, LevelsMustBeDoublesInRangeAndAreStoredPlusThirty) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(Call("microphoneGain", int32_t{6}), SipError()) << "an integer is refused";
    EXPECT_EQ(Call("microphoneGain", int64_t{6}), SipError());
    EXPECT_EQ(Call("microphoneGain", "6"), SipError());
    EXPECT_EQ(Call("microphoneGain"), SipError());
    EXPECT_EQ(Call("speakerGain", 7.0), SipError());
    EXPECT_EQ(Call("microphoneGain", 6.5), SipError());
    EXPECT_FALSE(std::filesystem::exists(settingsFile_)) << "refused levels are not stored";

    const struct {
        double gain;
        uint32_t stored;
    } cases[] = {{6.0, 36}, {-30.0, 0}, {-6.4, 24}, {-6.5, 24}, {-6.6, 23}};
    for (const auto& c : cases) {
        ASSERT_EQ(Call("microphoneGain", c.gain), MethodReply::Success()) << c.gain;
        EXPECT_EQ(store_->ReadNumber("MicrophoneGain"), c.stored) << c.gain;
        EXPECT_EQ(zov_sip_audio_gain(true), static_cast<double>(static_cast<float>(c.gain)));
    }
    ASSERT_EQ(Call("speakerGain", -12.0), MethodReply::Success());
    EXPECT_EQ(store_->ReadNumber("SpeakerGain"), 18u);
}

TEST_F(SipChannelHandlerTest, UnwritableStoreGivesTheAudioErrorButTheLevelApplies) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    ASSERT_EQ(Call("speakerGain", 3.0), MethodReply::Success());
    ASSERT_EQ(chmod(folder_.path().toLocal8Bit().constData(), 0500), 0);
    ASSERT_EQ(chmod(settingsFile_.c_str(), 0400), 0);
    EXPECT_EQ(Call("speakerGain", -9.0),
              MethodReply::Error("audio", "O nível foi aplicado, mas não pôde ser salvo."));
    EXPECT_EQ(zov_sip_audio_gain(false), -9.0);
    EXPECT_EQ(store_->ReadNumber("SpeakerGain"), 33u) << "the old level stays stored";
    chmod(folder_.path().toLocal8Bit().constData(), 0700);
}

TEST_F(SipChannelHandlerTest, InitializeAppliesValidStoredLevelsEveryTime) {
    {
        std::ofstream out(settingsFile_);
        out << "MicrophoneGain=24\nSpeakerGain=37\n";
    }
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(zov_sip_audio_gain(true), -6.0);
    EXPECT_EQ(zov_sip_audio_gain(false), 0.0) << "37 is out of range and skipped";
    zov_sip_set_audio_gain(true, 2.0);
    ASSERT_EQ(Call("initialize"), MethodReply::Success()) << "a second initialize is fine";
    EXPECT_EQ(zov_sip_audio_gain(true), -6.0) << "and applies the stored level again";
}

TEST_F(SipChannelHandlerTest, AudioSettingsBeforeInitialize) {
    const MethodReply reply = Call("audioSettings");
    ASSERT_EQ(reply.kind, MethodReply::Kind::kSuccess);
    const EncodableMap expected{
        {"microphone", "Microfone padrão do sistema"},
        {"speaker", "Alto-falante padrão do sistema"},
        {"microphoneGain", 0.0},
        {"speakerGain", 0.0},
        {"version", "0.2.7+9 (build 9)"},
    };
    EXPECT_EQ(reply.value, EncodableValue(expected));
}

TEST_F(SipChannelHandlerTest, AudioDevicesBeforeInitializeListNothing) {
    const EncodableMap expected{
        {"microphones", uiengine::EncodableList{}},
        {"speakers", uiengine::EncodableList{}},
        {"microphoneDevice", ""},
        {"speakerDevice", ""},
        {"ringDevice", ""},
    };
    EXPECT_EQ(Call("audioDevices"), MethodReply::Success(expected));
}

// The device of that name in an "audioDevices" reply's list; empty if none.
std::string DeviceId(const MethodReply& devices, const char* list, const std::string& name) {
    const EncodableMap* map = devices.value.GetIf<EncodableMap>();
    const EncodableValue* entries = map != nullptr ? map->Find(list) : nullptr;
    const auto* items = entries != nullptr ? entries->GetIf<uiengine::EncodableList>() : nullptr;
    if (items == nullptr) return {};
    for (const EncodableValue& item : *items) {
        const EncodableMap& device = *item.GetIf<EncodableMap>();
        if (*device.Find("name")->GetIf<std::string>() == name) {
            return *device.Find("id")->GetIf<std::string>();
        }
    }
    return {};
}

std::string Chosen(const MethodReply& devices, const char* key) {
    return *devices.value.GetIf<EncodableMap>()->Find(key)->GetIf<std::string>();
}

class SipChannelHandlerDeviceTest : public SipChannelHandlerTest {
protected:
    void SetUp() override {
        SipChannelHandlerTest::SetUp();
        if (std::getenv("ZOV_TEST_SOUND_SERVER") == nullptr) {
            GTEST_SKIP() << "needs the test runner's sound server";
        }
    }
};

TEST_F(SipChannelHandlerDeviceTest, AChoiceAppliesIsStoredAndComesBackAtEachInitialize) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    const std::string defaultSpeaker = zov_sip_audio_device(false);
    const std::string headset = DeviceId(Call("audioDevices"), "speakers", "Headset");
    const std::string microphone =
        DeviceId(Call("audioDevices"), "microphones", "Microfone do headset");
    ASSERT_NE(headset, "");
    ASSERT_NE(microphone, "");
    EXPECT_EQ(DeviceId(Call("audioDevices"), "microphones", "Headset"), "");

    ASSERT_EQ(Call("speakerDevice", headset), MethodReply::Success());
    ASSERT_EQ(Call("microphoneDevice", microphone), MethodReply::Success());
    EXPECT_EQ(store_->ReadText("SpeakerDevice"), headset);
    EXPECT_EQ(zov_sip_audio_device(false), std::string("Headset"));
    EXPECT_EQ(Chosen(Call("audioDevices"), "speakerDevice"), headset);
    EXPECT_EQ(Call("speakerDevice", EncodableMap{{"id", headset}}), SipError()) << "a bare text";
    EXPECT_EQ(Call("speakerDevice", microphone), SipError()) << "a microphone is no speaker";
    EXPECT_EQ(store_->ReadText("SpeakerDevice"), headset) << "a refused id is not stored";

    zov_sip_stop();
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(zov_sip_audio_device(false), std::string("Headset")) << "applied again at start";
    EXPECT_EQ(Chosen(Call("audioDevices"), "microphoneDevice"), microphone);

    ASSERT_EQ(Call("speakerDevice", ""), MethodReply::Success()) << "back to the default";
    EXPECT_EQ(store_->ReadText("SpeakerDevice"), "");
    EXPECT_EQ(zov_sip_audio_device(false), defaultSpeaker);
}

// The ring's device is stored apart from the speaker and applied after it at
// each start, so a ring left to follow goes where the calls are heard.
TEST_F(SipChannelHandlerDeviceTest, TheRingDeviceIsStoredAndAppliedAfterTheSpeaker) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    const std::string headset = DeviceId(Call("audioDevices"), "speakers", "Headset");
    const std::string microphone =
        DeviceId(Call("audioDevices"), "microphones", "Microfone do headset");
    ASSERT_NE(headset, "");
    const std::string defaultRing = zov_sip_ring_device();

    ASSERT_EQ(Call("ringDevice", headset), MethodReply::Success());
    EXPECT_EQ(store_->ReadText("RingDevice"), headset);
    EXPECT_EQ(Chosen(Call("audioDevices"), "ringDevice"), headset);
    EXPECT_EQ(Call("ringDevice", microphone), SipError()) << "a microphone cannot ring";
    EXPECT_EQ(store_->ReadText("RingDevice"), headset) << "a refused id is not stored";

    zov_sip_stop();
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(zov_sip_ring_device(), headset) << "applied again at start";
    EXPECT_NE(zov_sip_audio_device(false), std::string("Headset")) << "the speaker is apart";

    // Left to follow, with the calls on the headset: the ring follows.
    ASSERT_EQ(Call("ringDevice", ""), MethodReply::Success());
    ASSERT_EQ(Call("speakerDevice", headset), MethodReply::Success());
    zov_sip_stop();
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(Chosen(Call("audioDevices"), "ringDevice"), "");
    EXPECT_EQ(zov_sip_ring_device(), headset);
    ASSERT_EQ(Call("speakerDevice", ""), MethodReply::Success());
    EXPECT_EQ(zov_sip_ring_device(), defaultRing);
}

TEST_F(SipChannelHandlerDeviceTest, AStoredDeviceThatIsGoneLeavesTheDefaultSilently) {
    {
        std::ofstream out(settingsFile_);
        out << "SpeakerDevice=PulseAudio Unknown: unplugged headset\nSpeakerGain=24\n"
               "RingDevice=PulseAudio Unknown: unplugged headset\n";
    }
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    EXPECT_EQ(Chosen(Call("audioDevices"), "speakerDevice"), "");
    EXPECT_EQ(Chosen(Call("audioDevices"), "ringDevice"), "") << "the ring falls back too";
    EXPECT_EQ(zov_sip_audio_gain(false), -6.0) << "the level still applies";
}

TEST_F(SipChannelHandlerDeviceTest, UnwritableStoreGivesTheAudioErrorButTheDeviceApplies) {
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    const std::string headset = DeviceId(Call("audioDevices"), "speakers", "Headset");
    ASSERT_EQ(Call("speakerGain", 3.0), MethodReply::Success());
    ASSERT_EQ(chmod(folder_.path().toLocal8Bit().constData(), 0500), 0);
    ASSERT_EQ(chmod(settingsFile_.c_str(), 0400), 0);
    EXPECT_EQ(Call("speakerDevice", headset),
              MethodReply::Error("audio", "O dispositivo foi aplicado, mas não pôde ser salvo."));
    EXPECT_EQ(zov_sip_audio_device(false), std::string("Headset"));
    EXPECT_EQ(store_->ReadText("SpeakerDevice"), std::nullopt);
    chmod(folder_.path().toLocal8Bit().constData(), 0700);
}

TEST_F(SipChannelHandlerTest, OpenSupportOpensTheChatOrSaysItCannot) {
    EXPECT_EQ(Call("openSupport"), MethodReply::Success());
    openSucceeds_ = false;
    EXPECT_EQ(Call("openSupport"),
              MethodReply::Error("support", "Não foi possível abrir o WhatsApp."));
    EXPECT_EQ(openedUrls_, (std::vector<std::string>{zov::kSupportChatUrl, zov::kSupportChatUrl}));
}

TEST_F(SipChannelHandlerTest, CredentialMethodsGoToTheVault) {
    EXPECT_EQ(Call("readCredentials"), MethodReply::Success());
    EXPECT_EQ(Call("saveCredentials", EncodableMap{{"username", "1001"}}),
              MethodReply::Error("credentials", "Credencial fora do tamanho aceito pelo Windows."));
    EXPECT_EQ(Call("saveCredentials", EncodableMap{{"username", "1001"}, {"password", "sênha"}}),
              MethodReply::Success());
    EXPECT_EQ(Call("readCredentials"),
              MethodReply::Success(EncodableMap{{"username", "1001"}, {"password", "sênha"}}));
    EXPECT_EQ(Call("deleteCredentials"), MethodReply::Success());
    EXPECT_EQ(Call("deleteCredentials"), MethodReply::Success());
}

// Every listed method with every kind of argument it does not expect, on a
// started engine without an account: the reply is the documented one, and
// the handler neither crashes nor stays silent (Call checks one answer).
TEST_F(SipChannelHandlerTest, EveryMethodAnswersEveryWrongArgumentKindAsDocumented) {
    zov::platform::XdgAutostartEntry startup("/opt/zov/zov_softphone",
                                             folder_.path().toStdString());
    context_.startup = &startup;
    ASSERT_EQ(Call("initialize"), MethodReply::Success());
    const MethodReply settings = Call("audioSettings");
    ASSERT_EQ(settings.kind, MethodReply::Kind::kSuccess);
    const MethodReply devices = Call("audioDevices");
    ASSERT_EQ(devices.kind, MethodReply::Kind::kSuccess);
    const MethodReply sizeError =
        MethodReply::Error("credentials", "Credencial fora do tamanho aceito pelo Windows.");
    const MethodReply namesRefused =
        MethodReply::Error("contacts", "Os nomes dos contatos não foram aceitos.");
    const MethodReply countRefused =
        MethodReply::Error("missedCalls", "O número de chamadas perdidas não foi aceito.");
    const MethodReply startupRefused =
        MethodReply::Error("startup", "Não foi possível alterar o início com o sistema.");
    const std::map<std::string, MethodReply> expected = {
        {"initialize", MethodReply::Success()},
        {"register", SipError()},
        {"connectExtension", SipError()},
        {"disconnectExtension", SipError()},
        {"setDoNotDisturb", SipError()},
        {"call", SipError()},
        {"answer", SipError()},
        {"hangup", SipError()},
        {"hold", SipError()},
        {"resume", SipError()},
        {"consult", SipError()},
        {"completeTransfer", SipError()},
        {"cancelTransfer", SipError()},
        {"transfer", SipError()},
        {"sendDtmf", SipError()},
        {"mute", SipError()},
        {"unmute", SipError()},
        {"microphoneMuted", MethodReply::Success(EncodableValue(false))},
        {"audioSettings", settings},
        {"microphoneGain", SipError()},
        {"speakerGain", SipError()},
        // Text is an id, and none of these texts names a device.
        {"audioDevices", devices},
        {"microphoneDevice", SipError()},
        {"speakerDevice", SipError()},
        {"ringDevice", SipError()},
        {"openSupport", MethodReply::Success()},
        {"readCredentials", MethodReply::Success()},
        {"saveCredentials", sizeError},
        {"deleteCredentials", MethodReply::Success()},
        {"startsWithSystem", MethodReply::Success(EncodableValue(false))},
        {"setStartsWithSystem", startupRefused},
        {"setContactNames", namesRefused},
        {"setMissedCalls", countRefused},
    };
    // Every key any method reads, each holding a kind no key takes (keys
    // hold text, a bool, a map or an int32 count).
    const EncodableValue notAKeysKind[] = {int64_t{1002}, 0.5, EncodableValue(),
                                           uiengine::EncodableList{}};
    EncodableMap wrongKinds;
    for (const zov::sip_channel::MethodSpec& spec : zov::sip_channel::kMethods) {
        for (const char* key : spec.keys) {
            if (key != nullptr && wrongKinds.Find(key) == nullptr) {
                wrongKinds.Set(key, notAKeysKind[wrongKinds.size() % std::size(notAKeysKind)]);
            }
        }
    }
    const struct {
        const char* kind;
        EncodableValue argument;
    } arguments[] = {
        {"null", EncodableValue()},
        {"bool", true},
        {"int32", int32_t{6}},
        {"int64", int64_t{6}},
        {"double", 6.0},
        {"text", "1001"},
        {"list", uiengine::EncodableList{EncodableValue("1001"), EncodableValue("senha")}},
        {"map of wrong kinds", wrongKinds},
        {"map without the keys", EncodableMap{}},
    };
    for (const zov::sip_channel::MethodSpec& spec : zov::sip_channel::kMethods) {
        const auto reply = expected.find(spec.name);
        if (reply == expected.end()) {
            ADD_FAILURE() << spec.name << " has no expected reply";
            continue;
        }
        for (const auto& a : arguments) {
            if (spec.argument == zov::sip_channel::ArgumentKind::Double &&
                a.argument.kind() == EncodableValue::Kind::kDouble) {
                continue;
            }
            lastRegistration_ = RegistrationState::Ok;
            EXPECT_EQ(Call(spec.name, a.argument), reply->second)
                << spec.name << " with " << a.kind;
            if (std::string_view(spec.name) == "register") {
                EXPECT_EQ(lastRegistration_, kRegistrationUnreported) << "register with " << a.kind;
            }
        }
    }
    EXPECT_EQ(expected.size(), std::size(zov::sip_channel::kMethods)) << "no unlisted methods";
    EXPECT_FALSE(startup.Exists());
    EXPECT_EQ(openedUrls_.size(), std::size(arguments));
    EXPECT_FALSE(vault_.stored().has_value());
    EXPECT_EQ(SettingsText(), "") << "no level or device was stored";
    EXPECT_EQ(missedCalls_, 7) << "no count was taken";

    // Keys beyond the ones read change nothing.
    const struct {
        const char* method;
        EncodableMap argument;
    } extras[] = {
        {"call", {{"destination", "1002"}}},
        {"consult", {{"destination", "1003"}}},
        {"sendDtmf", {{"digit", "1"}}},
        {"answer", {{"callId", ""}}},
        {"setContactNames", {{"names", EncodableMap{{"1002", "Maria Silva"}}}}},
        {"setMissedCalls", {{"count", int32_t{2}}}},
        {"hangup", {{"callId", ""}}},
        {"saveCredentials", {{"username", "1001"}, {"password", "senha1001"}}},
        // Last, because it gives the engine an account.
        {"register",
         {{"server", "127.0.0.1:5060"},
          {"username", "1001"},
          {"password", "senha1001"},
          {"transport", "udp"}}},
    };
    for (const auto& e : extras) {
        const MethodReply plain = Call(e.method, e.argument);
        EncodableMap extended = e.argument;
        extended.Set("extra", EncodableMap{{"username", "9999"}});
        extended.Set("destination ", "9999");
        EXPECT_EQ(Call(e.method, extended), plain) << e.method;
    }
    EXPECT_EQ(vault_.stored()->password, "senha1001");
}

TEST(StringArgumentTest, OnlyTextUnderTheKeyOfAMapCounts) {
    const struct {
        EncodableValue argument;
        std::string expected;
    } cases[] = {
        {EncodableMap{{"username", "1001"}}, "1001"},
        {EncodableMap{{"username", ""}}, ""},
        {EncodableMap{{"Username", "1001"}}, ""},
        {EncodableMap{{"username", int32_t{1001}}}, ""},
        {EncodableMap{{"username", EncodableValue()}}, ""},
        {EncodableValue("1001"), ""},
        {EncodableValue(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StringArgument(c.argument, "username"), c.expected);
}

}  // namespace
}  // namespace host
