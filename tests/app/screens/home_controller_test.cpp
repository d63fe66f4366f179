#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "connection_chip_model.h"
#include "contact_book.h"
#include "contacts_controller.h"
#include "do_not_disturb_store.h"
#include "home_controller.h"
#include "screen_fixture.h"
#include "sip_channel_handler.h"

namespace zov::test {
namespace {

using uiengine::EncodableMap;
using uiengine::MethodReply;

class HomeControllerTest : public HomeScreenTest {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        // The one gateway outlives every test.
        (void)gateway().takeDialRequest();
    }

    // A clicked link as the host hands it over; `confirm` when the user has
    // to press "Ligar" first.
    void sendDialRequest(const char* number, bool confirm = false) {
        ASSERT_EQ(
            host_->sendEvent("dialRequest", EncodableMap{{"number", number}, {"confirm", confirm}}),
            MethodReply::Success());
    }

    // The destinations of the "call" requests the host has received.
    std::vector<std::string> dialled() const {
        std::vector<std::string> destinations;
        for (const auto& call : host_->received()) {
            if (call.method == "call") {
                destinations.push_back(host::StringArgument(call.arguments, "destination"));
            }
        }
        return destinations;
    }

    std::unique_ptr<HomeController> openScreen(const QString& extension = QStringLiteral("1001")) {
        auto screen = std::make_unique<HomeController>();
        screen->setExtension(extension);
        screen->open();
        EXPECT_TRUE(WaitUntil([&] { return screen->historyLoad()->finished(); }));
        return screen;
    }
};

TEST_F(HomeControllerTest, FailedCallsAreAnnouncedByTheirCode) {
    auto screen = openScreen();
    for (const int64_t code : {0, 1, 2, 3, 299, 300, 486}) {
        ASSERT_EQ(host_->sendEvent("callFailure", uiengine::EncodableValue(code)),
                  MethodReply::Success());
    }
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() == 7; }));
    EXPECT_EQ(messages_, (QStringList{QStringLiteral("Não foi possível completar a chamada."),
                                      QStringLiteral("Transferência não concluída: o destino está "
                                                     "ocupado ou não existe."),
                                      QStringLiteral("Transferência não concluída: não houve "
                                                     "resposta a tempo."),
                                      QStringLiteral("Não foi possível completar a chamada."),
                                      QStringLiteral("Não foi possível completar a chamada."),
                                      QStringLiteral("A chamada falhou. Resposta SIP 300."),
                                      QStringLiteral("A chamada falhou. Resposta SIP 486.")}));
}

TEST_F(HomeControllerTest, FinishedCallsAreStoredForThisExtensionAndHandedToTheHistory) {
    auto screen = openScreen();
    EXPECT_TRUE(screen->historyLoad()->records().isEmpty());
    QSignalSpy handed(screen.get(), &HomeController::historyLoadChanged);
    for (const int64_t startedAt : {1700000000, 1700000100}) {
        ASSERT_EQ(host_->sendEvent("callRecord", EncodableMap{{"peer", "1002"},
                                                              {"incoming", false},
                                                              {"answered", true},
                                                              {"startedAt", startedAt},
                                                              {"duration", int64_t{12}}}),
                  MethodReply::Success());
    }
    ASSERT_TRUE(WaitUntil([&] { return handed.size() == 2 && screen->historyLoad()->finished(); }));
    const QList<CallRecord>& records = screen->historyLoad()->records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].startedAt.toSecsSinceEpoch(), 1700000100) << "newest first";

    // Another extension's screen reads another file.
    screen.reset();
    auto other = openScreen(QStringLiteral("1003"));
    EXPECT_TRUE(other->historyLoad()->records().isEmpty());
}

TEST_F(HomeControllerTest, AnIncomingCallBringsTheDialerForward) {
    auto screen = openScreen();
    screen->setSelectedTab(HomeController::ContactsTab);
    sendCallState("connected", "1002");
    EXPECT_EQ(screen->selectedTab(), HomeController::ContactsTab);
    sendCallState("idle");
    sendCallState("incoming", "1002");
    EXPECT_EQ(screen->selectedTab(), HomeController::DialerTab);
}

TEST_F(HomeControllerTest, AChosenNumberGoesToTheDialer) {
    auto screen = openScreen();
    DialerController dialer;
    screen->setDialer(&dialer);
    screen->setSelectedTab(HomeController::ContactsTab);
    screen->selectNumber(QStringLiteral("+5511"));
    EXPECT_EQ(dialer.number(), QStringLiteral("+5511"));
    EXPECT_EQ(screen->selectedTab(), HomeController::DialerTab);
}

TEST_F(HomeControllerTest, ARowsCallButtonDialsThroughTheDialer) {
    auto screen = openScreen();
    DialerController dialer;
    screen->setDialer(&dialer);
    screen->setSelectedTab(HomeController::HistoryTab);
    screen->callNumber(QStringLiteral("*1002#"));
    ASSERT_TRUE(WaitUntil([&] { return !dialled().empty(); }));
    EXPECT_EQ(dialled(), std::vector<std::string>{"*1002#"});
    EXPECT_EQ(dialer.number(), QStringLiteral("*1002#"));
    EXPECT_EQ(screen->selectedTab(), HomeController::DialerTab);

    // The dialer's guard holds: with a call up the number only waits.
    sendCallState("connected", "1003");
    screen->setSelectedTab(HomeController::ContactsTab);
    screen->callNumber(QStringLiteral("1004"));
    DrainPostedEvents();
    EXPECT_EQ(dialled().size(), 1u);
    EXPECT_EQ(dialer.number(), QStringLiteral("1004"));
    EXPECT_EQ(screen->selectedTab(), HomeController::DialerTab);
}

TEST_F(HomeControllerTest, AClickedLinkIsDialledWhenOnlineWithNoCall) {
    auto screen = openScreen();
    DialerController dialer;
    screen->setDialer(&dialer);
    screen->setSelectedTab(HomeController::SettingsTab);
    sendDialRequest("+55 (11) 3456-7890");
    ASSERT_TRUE(WaitUntil([&] { return !dialled().empty(); }));
    EXPECT_EQ(dialled(), std::vector<std::string>{"+551134567890"});
    EXPECT_EQ(dialer.number(), QStringLiteral("+551134567890"));
    EXPECT_EQ(screen->selectedTab(), HomeController::DialerTab);
}

// A feature code or an address outside the provider, as the host marks
// them, and a request from a host that does not say: the number waits for
// "Ligar" even online with no call.
TEST_F(HomeControllerTest, ALinkToConfirmOnlyFillsTheField) {
    auto screen = openScreen();
    DialerController dialer;
    screen->setDialer(&dialer);
    sendDialRequest("*21*0900#", true);
    ASSERT_TRUE(WaitUntil([&] { return dialer.number() == QStringLiteral("*21*0900#"); }));
    ASSERT_EQ(host_->sendEvent("dialRequest", EncodableMap{{"number", "1003"}}),
              MethodReply::Success());
    ASSERT_TRUE(WaitUntil([&] { return dialer.number() == QStringLiteral("1003"); }));
    DrainPostedEvents();
    EXPECT_TRUE(dialled().empty());
}

TEST_F(HomeControllerTest, AClickedLinkOnlyFillsTheFieldWhenItCannotBeDialledNow) {
    auto screen = openScreen();
    DialerController dialer;
    screen->setDialer(&dialer);
    const struct {
        const char* registration;
        const char* call;
    } cases[] = {{"connecting", "idle"},
                 {"offline", "failed"},
                 {"online", "connected"},
                 {"online", "incoming"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.registration) + " " + c.call);
        sendRegistration(c.registration);
        sendCallState(c.call, "1002");
        dialer.setNumber({});
        sendDialRequest("10-03");
        ASSERT_TRUE(WaitUntil([&] { return dialer.number() == QStringLiteral("1003"); }));
    }
    DrainPostedEvents();
    EXPECT_TRUE(dialled().empty());
}

// Clicked before the login: the home screen that opens puts it in the
// field, and the user decides.
TEST_F(HomeControllerTest, ALinkClickedBeforeTheHomeScreenWaitsInTheField) {
    sendDialRequest("1002");
    sendDialRequest("*1003#");
    DrainPostedEvents();
    auto screen = openScreen();
    DialerController dialer;
    screen->setSelectedTab(HomeController::HistoryTab);
    screen->setDialer(&dialer);
    EXPECT_EQ(dialer.number(), QStringLiteral("*1003#")) << "the latest request";
    EXPECT_EQ(screen->selectedTab(), HomeController::DialerTab);
    DrainPostedEvents();
    EXPECT_TRUE(dialled().empty());
    EXPECT_EQ(gateway().takeDialRequest(), std::nullopt);
}

TEST_F(HomeControllerTest, TheConnectionCannotChangeDuringACall) {
    auto screen = openScreen();
    for (const char* state : {"connected", "held", "transferring", "progress"}) {
        SCOPED_TRACE(state);
        messages_.clear();
        sendCallState(state, "1002");
        screen->changeRegistration(false);
        EXPECT_EQ(messages_,
                  QStringList{QStringLiteral("Encerre a chamada antes de alterar a conexão.")});
        EXPECT_FALSE(screen->changingRegistration());
    }
    EXPECT_EQ(received("disconnectExtension"), 0);

    sendCallState("failed", "1002");
    screen->changeRegistration(false);
    EXPECT_TRUE(screen->changingRegistration());
    ASSERT_TRUE(WaitUntil([&] { return !screen->changingRegistration(); }));
    EXPECT_EQ(received("disconnectExtension"), 1);
}

TEST_F(HomeControllerTest, ConnectAndDisconnectReportTheirFailure) {
    // The engine has no account yet, so the host refuses both.
    auto screen = openScreen();
    QSignalSpy leaving(screen.get(), &HomeController::switchToLogin);
    screen->changeRegistration(true);
    screen->changeRegistration(false);  // refused: one request at a time
    ASSERT_TRUE(WaitUntil([&] { return !screen->changingRegistration(); }));
    screen->switchExtension();
    ASSERT_TRUE(WaitUntil([&] { return !screen->changingRegistration(); }));
    EXPECT_EQ(received("connectExtension"), 1);
    EXPECT_EQ(received("disconnectExtension"), 1);
    EXPECT_EQ(messages_,
              (QStringList{QStringLiteral("Não foi possível iniciar a conexão do ramal."),
                           QStringLiteral("Não foi possível desconectar o ramal.")}));
    EXPECT_EQ(leaving.size(), 0) << "a failed disconnect keeps the home screen";
}

TEST_F(HomeControllerTest, SwitchingExtensionLeavesOnceDisconnected) {
    ASSERT_EQ(await(gateway().registerExtension(QStringLiteral("1001"), QStringLiteral("x"))),
              ChannelResult<void>());
    auto screen = openScreen();
    QSignalSpy leaving(screen.get(), &HomeController::switchToLogin);
    screen->switchExtension();
    ASSERT_TRUE(WaitUntil([&] { return leaving.size() == 1; }));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(HomeControllerTest, ContactNamesReachTheDialerAndTheHostAndLeaveWithTheExtension) {
    ASSERT_TRUE(
        await(ContactBook(QStringLiteral("1001")).save(std::nullopt, "Maria Silva", "1002"))->ok());
    ASSERT_EQ(await(gateway().registerExtension(QStringLiteral("1001"), QStringLiteral("x"))),
              ChannelResult<void>());
    auto screen = openScreen();
    DialerController dialer;
    screen->setDialer(&dialer);
    ASSERT_TRUE(WaitUntil([&] { return host_->contactNameFor("1002") == "Maria Silva"; }));
    sendCallState("incoming", "1002");
    EXPECT_EQ(dialer.partyName(), QStringLiteral("Maria Silva"));

    // A contact saved on the contacts tab is named at once.
    ContactsController contacts;
    contacts.setContactBook(screen->contactBook());
    ASSERT_TRUE(WaitUntil([&] { return contacts.state() == ContactsController::Listed; }));
    contacts.save({}, QStringLiteral("Ana"), QStringLiteral("1003"));
    ASSERT_TRUE(WaitUntil([&] { return host_->contactNameFor("1003") == "Ana"; }));
    sendCallState("connected", "1003");
    EXPECT_EQ(dialer.partyName(), QStringLiteral("Ana"));

    // Another extension's calls are not named from this book.
    sendCallState("idle");
    QSignalSpy leaving(screen.get(), &HomeController::switchToLogin);
    screen->switchExtension();
    ASSERT_TRUE(WaitUntil([&] { return leaving.size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return host_->contactNameFor("1002").empty(); }));
}

TEST(ConnectionChipTest, MenuFollowsTheRegistrationAndDoNotDisturb) {
    const struct {
        SipRegistration state;
        bool doNotDisturb;
        bool online;
        const char* label;
        // The tray's badge shows the same colour (TrayStatusTest).
        const char* dotColour;
        bool connectChecked, connectEnabled;
        bool doNotDisturbChecked, doNotDisturbEnabled;
        bool disconnectChecked, disconnectEnabled;
    } cases[] = {
        {SipRegistration::Online, false, true, "Conectado", "#2E7D32", true, false, false, true,
         false, true},
        {SipRegistration::Online, true, true, "Não perturbe", "#C62828", false, true, true, false,
         false, true},
        {SipRegistration::Connecting, false, false, "Conectando…", "#EF6C00", false, false, false,
         false, false, true},
        {SipRegistration::Connecting, true, false, "Conectando…", "#EF6C00", false, false, false,
         false, false, true},
        {SipRegistration::Offline, false, false, "Desconectado", "#EF6C00", false, true, false,
         true, true, false},
        {SipRegistration::Offline, true, false, "Desconectado", "#EF6C00", false, true, false, true,
         true, false},
        {SipRegistration::Failed, false, false, "Desconectado", "#EF6C00", false, true, false, true,
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.doNotDisturb ? " with do not disturb" : ""));
        const ChipLook look = chipLookFor(c.state, c.doNotDisturb);
        EXPECT_EQ(look.online, c.online);
        EXPECT_STREQ(look.label, c.label);
        EXPECT_STREQ(look.dotColour, c.dotColour);
        EXPECT_EQ(look.connectChecked, c.connectChecked);
        EXPECT_EQ(look.connectEnabled, c.connectEnabled);
        EXPECT_EQ(look.doNotDisturbChecked, c.doNotDisturbChecked);
        EXPECT_EQ(look.doNotDisturbEnabled, c.doNotDisturbEnabled);
        EXPECT_EQ(look.disconnectChecked, c.disconnectChecked);
        EXPECT_EQ(look.disconnectEnabled, c.disconnectEnabled);
    }
}

// Chosen on the chip, do not disturb reaches the engine, shows on the chip
// and is stored for this extension only; "Conectado" turns it off again, and
// from offline either choice connects.
TEST_F(HomeControllerTest, DoNotDisturbIsAppliedShownAndStoredForTheExtension) {
    auto screen = openScreen();
    ConnectionChipModel chip;
    const auto stored = [](const char* extension) -> std::optional<bool> {
        const auto loaded = await(DoNotDisturbStore(QString::fromLatin1(extension)).load());
        if (!loaded || !loaded->ok()) return std::nullopt;
        return loaded->value();
    };

    screen->chooseStatus(HomeController::DoNotDisturb);
    ASSERT_TRUE(WaitUntil([&] { return chip.doNotDisturbChecked(); }));
    EXPECT_EQ(chip.label(), QStringLiteral("Não perturbe"));
    EXPECT_TRUE(zov_sip_do_not_disturb());
    ASSERT_TRUE(WaitUntil([&] { return stored("1001") == true; }));
    EXPECT_EQ(stored("1002"), false) << "another extension keeps its own";
    EXPECT_EQ(received("connectExtension"), 0) << "already online";

    screen->chooseStatus(HomeController::Online);
    ASSERT_TRUE(WaitUntil([&] { return chip.connectChecked(); }));
    EXPECT_FALSE(zov_sip_do_not_disturb());
    ASSERT_TRUE(WaitUntil([&] { return stored("1001") == false; }));

    sendRegistration("offline");
    screen->chooseStatus(HomeController::DoNotDisturb);
    ASSERT_TRUE(WaitUntil([&] { return received("connectExtension") == 1; }));
    EXPECT_TRUE(zov_sip_do_not_disturb());
    sendRegistration("online");
    ASSERT_TRUE(WaitUntil([&] { return chip.doNotDisturbChecked(); }));

    screen->chooseStatus(HomeController::Offline);
    ASSERT_TRUE(WaitUntil([&] { return received("disconnectExtension") == 1; }));
    EXPECT_TRUE(zov_sip_do_not_disturb()) << "kept for the next connection";
    EXPECT_TRUE(WaitUntil([&] { return stored("1001") == true; }));

    // A refusal is told and changes nothing.
    sendRegistration("online");
    ASSERT_TRUE(WaitUntil([&] { return chip.doNotDisturbChecked(); }));
    host_->answerWith(MethodReply::Error("sip", "Falha no SIP."));
    screen->chooseStatus(HomeController::Online);
    ASSERT_TRUE(WaitUntil([&] { return !messages_.isEmpty(); }));
    EXPECT_EQ(messages_.last(), QStringLiteral("Não foi possível desativar o Não perturbe."));
    EXPECT_TRUE(chip.doNotDisturbChecked());
    EXPECT_EQ(stored("1001"), true);
}

TEST_F(HomeControllerTest, TheChipStartsFromTheCurrentRegistrationAndFollowsIt) {
    sendRegistration("connecting");
    ConnectionChipModel chip;
    EXPECT_EQ(chip.label(), QStringLiteral("Conectando…"));
    sendRegistration("failed");
    ASSERT_TRUE(WaitUntil([&] { return chip.state() == SipRegistration::Failed; }));
    EXPECT_TRUE(chip.connectEnabled() && chip.disconnectEnabled() && chip.disconnectChecked());
}

}  // namespace
}  // namespace zov::test
