#include <QJSEngine>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "await.h"
#include "build_settings.h"
#include "engine_messenger.h"
#include "gateway_fixture.h"
#include "sip_channel_contract.h"

namespace zov::test {
namespace {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodReply;

const ChannelError kSipError{"sip", "A operação SIP falhou.", {}};

using SipGatewayWireTest = GatewayTest;

// The argument the contract's entry describes: its kind, and a map's keys in
// the order listed.
bool MatchesTheListedArgument(const sip_channel::MethodSpec& spec, const EncodableValue& argument) {
    switch (spec.argument) {
        case sip_channel::ArgumentKind::None:
            return argument.IsNull();
        case sip_channel::ArgumentKind::Double:
            return argument.GetIf<double>() != nullptr;
        case sip_channel::ArgumentKind::Text:
            return argument.GetIf<std::string>() != nullptr;
        case sip_channel::ArgumentKind::Map:
            break;
    }
    const EncodableMap* map = argument.GetIf<EncodableMap>();
    if (map == nullptr) return false;
    std::vector<std::string> sent;
    for (const auto& [key, value] : *map) sent.push_back(key);
    std::vector<std::string> listed;
    for (const char* key : spec.keys) {
        if (key != nullptr) listed.emplace_back(key);
    }
    return sent == listed;
}

// Every method of the contract's list has a gateway operation that sends it
// with the argument listed for it.
TEST_F(SipGatewayWireTest, EachListedMethodHasAnOperationSendingItsArgument) {
    const EncodableValue none;
    const EncodableValue noCall = EncodableMap{{"callId", ""}};
    const struct {
        std::function<void(SipGateway&)> operation;
        MethodCall expected;
    } cases[] = {
        {[](SipGateway& g) { (void)g.initialize(); }, {"initialize", none}},
        {[](SipGateway& g) { (void)g.registerExtension("1001", "sênha 1"); },
         {"register",
          EncodableMap{{"server", std::string(kSipDomain) + ":" + std::to_string(kSipPort)},
                       {"username", "1001"},
                       {"password", "sênha 1"},
                       {"transport", "udp"}}}},
        {[](SipGateway& g) { (void)g.setRegistrationEnabled(true); }, {"connectExtension", none}},
        {[](SipGateway& g) { (void)g.setRegistrationEnabled(false); },
         {"disconnectExtension", none}},
        {[](SipGateway& g) { (void)g.setDoNotDisturb(true); },
         {"setDoNotDisturb", EncodableMap{{"enabled", true}}}},
        {[](SipGateway& g) { (void)g.readCredentials(); }, {"readCredentials", none}},
        {[](SipGateway& g) { (void)g.saveCredentials("1001", "ç#1"); },
         {"saveCredentials", EncodableMap{{"username", "1001"}, {"password", "ç#1"}}}},
        {[](SipGateway& g) { (void)g.deleteCredentials(); }, {"deleteCredentials", none}},
        {[](SipGateway& g) { (void)g.call("*1002#"); },
         {"call", EncodableMap{{"destination", "*1002#"}}}},
        {[](SipGateway& g) { (void)g.answer(); }, {"answer", noCall}},
        {[](SipGateway& g) { (void)g.hangup(); }, {"hangup", noCall}},
        {[](SipGateway& g) { (void)g.hold(); }, {"hold", none}},
        {[](SipGateway& g) { (void)g.resume(); }, {"resume", none}},
        {[](SipGateway& g) { (void)g.consult("1003"); },
         {"consult", EncodableMap{{"destination", "1003"}}}},
        {[](SipGateway& g) { (void)g.completeTransfer(); }, {"completeTransfer", none}},
        {[](SipGateway& g) { (void)g.cancelTransfer(); }, {"cancelTransfer", none}},
        {[](SipGateway& g) { (void)g.transfer("1004"); },
         {"transfer", EncodableMap{{"destination", "1004"}}}},
        {[](SipGateway& g) { (void)g.sendDtmf(u'#'); }, {"sendDtmf", EncodableMap{{"digit", "#"}}}},
        {[](SipGateway& g) { (void)g.setMicrophoneMuted(true); }, {"mute", none}},
        {[](SipGateway& g) { (void)g.setMicrophoneMuted(false); }, {"unmute", none}},
        {[](SipGateway& g) { (void)g.microphoneMuted(); }, {"microphoneMuted", none}},
        {[](SipGateway& g) { (void)g.audioSettings(); }, {"audioSettings", none}},
        {[](SipGateway& g) { (void)g.setAudioGain(AudioDevice::Microphone, -6); },
         {"microphoneGain", EncodableValue(-6.0)}},
        {[](SipGateway& g) { (void)g.setAudioGain(AudioDevice::Speaker, 3.5); },
         {"speakerGain", EncodableValue(3.5)}},
        {[](SipGateway& g) { (void)g.audioDevices(); }, {"audioDevices", none}},
        {[](SipGateway& g) { (void)g.setAudioDevice(AudioDevice::Microphone, "mic-1"); },
         {"microphoneDevice", EncodableValue("mic-1")}},
        {[](SipGateway& g) { (void)g.setAudioDevice(AudioDevice::Speaker, ""); },
         {"speakerDevice", EncodableValue("")}},
        {[](SipGateway& g) { (void)g.setAudioDevice(AudioDevice::Ring, "spk-2"); },
         {"ringDevice", EncodableValue("spk-2")}},
        {[](SipGateway& g) { (void)g.openSupport(); }, {"openSupport", none}},
        {[](SipGateway& g) { (void)g.startsWithSystem(); }, {"startsWithSystem", none}},
        {[](SipGateway& g) { (void)g.setStartsWithSystem(false); },
         {"setStartsWithSystem", EncodableMap{{"enabled", false}}}},
        {[](SipGateway& g) {
             (void)g.setContactNames({{"1002", "Maria Silva"}, {"*12#", "Correio de voz"}});
         },
         {"setContactNames", EncodableMap{{"names", EncodableMap{{"1002", "Maria Silva"},
                                                                 {"*12#", "Correio de voz"}}}}}},
        {[](SipGateway& g) { (void)g.setMissedCalls(2); },
         {"setMissedCalls", EncodableMap{{"count", int32_t{2}}}}},
    };
    std::vector<MethodCall> expected;
    for (const sip_channel::MethodSpec& spec : sip_channel::kMethods) {
        const auto* c = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const auto& c) { return c.expected.method == spec.name; });
        if (c == std::end(cases)) {
            ADD_FAILURE() << spec.name << " has no gateway operation here";
            continue;
        }
        EXPECT_TRUE(MatchesTheListedArgument(spec, c->expected.arguments)) << spec.name;
        c->operation(gateway());
        expected.push_back(c->expected);
    }
    EXPECT_EQ(expected.size(), std::size(cases)) << "an operation sends an unlisted method";
    ASSERT_TRUE(WaitUntil([&] { return host_->received().size() == expected.size(); }));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Map equality includes the order of the entries.
        EXPECT_EQ(host_->received()[i], expected[i]) << expected[i].method;
    }
}

TEST_F(SipGatewayWireTest, TheRealHostsRepliesWhileTheEngineIsStoppedThenStarted) {
    EXPECT_EQ(await(gateway().call("1002")), ChannelResult<void>(kSipError));
    EXPECT_EQ(await(gateway().setAudioGain(AudioDevice::Microphone, -6.0)),
              ChannelResult<void>(kSipError));

    const auto before = await(gateway().audioSettings());
    ASSERT_TRUE(before && before->ok());
    EXPECT_EQ(before->value().value("microphone"),
              QVariant(QStringLiteral("Microfone padrão do sistema")));
    EXPECT_EQ(before->value().value("speaker"),
              QVariant(QStringLiteral("Alto-falante padrão do sistema")));
    EXPECT_EQ(before->value().value("microphoneGain"), QVariant(0.0));
    EXPECT_EQ(before->value().value("version"), QVariant(QStringLiteral("0.2.7+9 (build 9)")));

    EXPECT_EQ(await(gateway().initialize()), ChannelResult<void>());
    EXPECT_EQ(await(gateway().setAudioGain(AudioDevice::Microphone, -6.0)), ChannelResult<void>());
    EXPECT_EQ(zov_sip_audio_gain(true), -6.0);
    const auto after = await(gateway().audioSettings());
    ASSERT_TRUE(after && after->ok());
    EXPECT_EQ(after->value().value("microphoneGain"), QVariant(-6.0));
    EXPECT_EQ(after->value().value("speakerGain").typeId(), QMetaType::Double);

    EXPECT_EQ(await(gateway().hold()), ChannelResult<void>(kSipError)) << "no call to hold";
    EXPECT_EQ(await(gateway().sendDtmf(u'1')), ChannelResult<void>(kSipError)) << "nor to key in";
    EXPECT_EQ(await(gateway().setMicrophoneMuted(true)), ChannelResult<void>(kSipError));
    EXPECT_EQ(await(gateway().microphoneMuted()), ChannelResult<bool>(false));
    EXPECT_EQ(await(gateway().initialize()), ChannelResult<void>()) << "initialize repeats";
}

TEST_F(SipGatewayWireTest, CredentialsRoundTripThroughTheHost) {
    using Saved = std::optional<QMap<QString, QString>>;
    EXPECT_EQ(await(gateway().readCredentials()), ChannelResult<Saved>(Saved()));
    EXPECT_EQ(await(gateway().saveCredentials("1001", "")),
              ChannelResult<void>(ChannelError{
                  "credentials", "Credencial fora do tamanho aceito pelo Windows.", {}}));
    EXPECT_EQ(await(gateway().saveCredentials("1001", "sênha")), ChannelResult<void>());
    const QMap<QString, QString> saved{{"username", "1001"}, {"password", "sênha"}};
    EXPECT_EQ(await(gateway().readCredentials()), ChannelResult<Saved>(Saved(saved)));
    EXPECT_EQ(await(gateway().deleteCredentials()), ChannelResult<void>());
    EXPECT_EQ(await(gateway().readCredentials()), ChannelResult<Saved>(Saved()));
}

TEST_F(SipGatewayWireTest, SupportErrorKeepsItsCodeAndMessage) {
    EXPECT_EQ(await(gateway().openSupport()), ChannelResult<void>());
    host_->openSucceeds = false;
    EXPECT_EQ(
        await(gateway().openSupport()),
        ChannelResult<void>(ChannelError{"support", "Não foi possível abrir o WhatsApp.", {}}));
}

TEST_F(SipGatewayWireTest, RefusedRegisterStillLeavesConnecting) {
    Published seen;
    const auto reply = gateway().registerExtension("", "");
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Connecting)
        << "set before the call leaves";
    EXPECT_EQ(await(reply), ChannelResult<void>(kSipError));
    ASSERT_TRUE(WaitUntil([&] { return !seen.registrations.empty(); }));
    EXPECT_EQ(seen.registrations, std::vector{SipRegistration::Connecting});
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Connecting);
}

TEST_F(SipGatewayWireTest, OutstandingCallsEachGetTheirOwnReply) {
    auto settings = gateway().audioSettings();
    auto placed = gateway().call("1002");
    auto saved = gateway().readCredentials();
    auto support = gateway().openSupport();
    EXPECT_EQ(await(support), ChannelResult<void>());
    EXPECT_EQ(await(placed), ChannelResult<void>(kSipError));
    const auto credentials = await(saved);
    ASSERT_TRUE(credentials && credentials->ok());
    EXPECT_FALSE(credentials->value().has_value());
    const auto audio = await(settings);
    ASSERT_TRUE(audio && audio->ok());
    EXPECT_TRUE(audio->value().contains("version"));
}

TEST_F(SipGatewayWireTest, UnservedCallsFailAsUnavailableNotAsErrors) {
    host_->removeHandler();
    EXPECT_EQ(await(gateway().hold()), ChannelResult<void>(ChannelUnavailable{}))
        << "no handler on the host's side";

    host_ = std::make_unique<TestHost>();
    host_->answerWith(MethodReply::NotImplemented());
    gateway().attach(&host_->uiSide());
    EXPECT_EQ(await(gateway().resume()), ChannelResult<void>(ChannelUnavailable{}))
        << "a not-implemented reply";
    EXPECT_EQ(host_->received().size(), 1u);

    auto lost = gateway().audioSettings();
    host_.reset();
    EXPECT_EQ(await(lost), ChannelResult<QVariantMap>(ChannelUnavailable{}))
        << "the messenger went away before the reply";

    gateway().attach(nullptr);
    const auto detached = gateway().initialize();
    ASSERT_TRUE(detached.isFinished()) << "nothing to wait for without a channel";
    EXPECT_EQ(detached.result(), ChannelResult<void>(ChannelUnavailable{}));
}

TEST_F(SipGatewayWireTest, FindsTheMessengerTheUiEngineGaveItsQmlEngine) {
    gateway().attach(nullptr);
    QJSEngine engine;
    uiengine::AttachUiMessenger(&engine, &host_->uiSide());
    gateway().attachEngine(&engine);
    EXPECT_EQ(await(gateway().hold()), ChannelResult<void>(kSipError));
    ASSERT_EQ(host_->received().size(), 1u);
    EXPECT_EQ(host_->received()[0].method, "hold");
}

TEST_F(SipGatewayWireTest, RepliesTheRealHostNeverGivesAreStillMapped) {
    host_->answerWith(MethodReply::Success());
    EXPECT_EQ(await(gateway().audioSettings()), ChannelResult<QVariantMap>(QVariantMap()))
        << "null settings read as an empty map";

    host_->answerWith(MethodReply::Error("x", std::nullopt, EncodableValue("why")));
    EXPECT_EQ(await(gateway().hold()),
              ChannelResult<void>(ChannelError{"x", QString(), EncodableValue("why")}));

    host_->answerWith(MethodReply::Success(EncodableMap{{"username", int32_t{1001}}}));
    EXPECT_TRUE(await(gateway().readCredentials())->unavailable())
        << "a login that is not text is no answer the contract knows";
    host_->answerWith(MethodReply::Success(EncodableValue("settings")));
    EXPECT_TRUE(await(gateway().audioSettings())->unavailable());
    for (const EncodableValue& notABoolean : {EncodableValue(), EncodableValue(int32_t{1})}) {
        host_->answerWith(MethodReply::Success(notABoolean));
        EXPECT_TRUE(await(gateway().microphoneMuted())->unavailable());
    }

    host_->answerWith(MethodReply::Success(EncodableValue(true)));
    EXPECT_EQ(await(gateway().hold()), ChannelResult<void>()) << "a value nobody asked for";
}

TEST_F(SipGatewayWireTest, EventsOfTheRealPumpReachTheGateway) {
    (void)await(gateway().registerExtension("1001", "senha"));
    ASSERT_EQ(gateway().currentRegistration(), SipRegistration::Connecting);
    ASSERT_EQ(await(gateway().initialize()), ChannelResult<void>());
    Published seen;
    host_->pumpOnce();
    ASSERT_TRUE(WaitUntil([&] { return !seen.registrations.empty(); }));
    EXPECT_EQ(seen.registrations, std::vector{SipRegistration::Offline})
        << "no account in the engine yet";
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Offline);
}

}  // namespace
}  // namespace zov::test
