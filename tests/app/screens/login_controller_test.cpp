#include <QSignalSpy>

#include <memory>

#include <QTemporaryDir>

#include "do_not_disturb_store.h"
#include "login_controller.h"
#include "screen_fixture.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;
using uiengine::MethodReply;

const QString kRefused = QStringLiteral("O servidor recusou o registro SIP.");
const QString kTimedOut = QStringLiteral("O registro SIP demorou além do esperado.");
const QString kNotStarted = QStringLiteral("Falha ao iniciar o registro SIP.");

class LoginControllerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The gateway outlives each test: start it from no registration.
        ASSERT_EQ(await(gateway().initialize()), ChannelResult<void>());
        sendRegistration("offline");
        DrainPostedEvents();
    }

    // A screen opened at program start or from the home screen, with its
    // read of the saved login (if any) finished.
    std::unique_ptr<LoginController> openScreen(bool switchingExtension = false) {
        auto screen = std::make_unique<LoginController>();
        screen->setSwitchingExtension(switchingExtension);
        screen->open();
        EXPECT_TRUE(WaitUntil([&] { return !screen->workingWithCredentials(); }));
        return screen;
    }

    // Presses "Entrar" with these fields and waits until the attempt waits
    // for the registration.
    void typeAndConnect(LoginController& screen, const QString& extension,
                        const QString& password) {
        screen.setExtension(extension);
        screen.setPassword(password);
        const int registers = received("register");
        screen.connect();
        ASSERT_TRUE(screen.connecting());
        ASSERT_TRUE(WaitUntil([&] { return received("register") == registers + 1; }));
        DrainPostedEvents();
    }
};

TEST_F(LoginControllerTest, TheFirstOnlineOrFailedRegistrationDecides) {
    const struct {
        const char* name;
        std::vector<const char*> states;
        bool loggedIn;
        QStringList messages;
    } cases[] = {
        {"online", {"online"}, true, {}},
        {"connecting and offline pass", {"connecting", "offline", "online"}, true, {}},
        {"failed", {"failed"}, false, {kRefused}},
        {"failed, then online", {"failed", "online"}, false, {kRefused}},
        {"online, then failed", {"online", "failed"}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        auto screen = openScreen();
        QSignalSpy loggedIn(screen.get(), &LoginController::loggedIn);
        typeAndConnect(*screen, QStringLiteral(" 1001 "), QStringLiteral("senha1001"));
        for (const char* state : c.states) sendRegistration(state);
        DrainPostedEvents();
        ASSERT_EQ(loggedIn.size(), c.loggedIn ? 1 : 0);
        if (c.loggedIn) {
            EXPECT_EQ(loggedIn.at(0).at(0).toString(), QStringLiteral("1001")) << "trimmed";
            EXPECT_TRUE(screen->password().isEmpty());
        } else {
            EXPECT_EQ(screen->extension(), QStringLiteral(" 1001 ")) << "fields kept";
            EXPECT_EQ(screen->password(), QStringLiteral("senha1001"));
        }
        EXPECT_EQ(messages_, c.messages);
        EXPECT_FALSE(screen->connecting());
        sendRegistration("offline");
    }
}

TEST_F(LoginControllerTest, AnOutcomeBeforeTheRegisterReplyStillCounts) {
    auto screen = openScreen();
    QSignalSpy loggedIn(screen.get(), &LoginController::loggedIn);
    screen->setExtension(QStringLiteral("1001"));
    screen->setPassword(QStringLiteral("x"));
    screen->connect();
    // Sent while "initialize" and "register" are still on their way.
    sendRegistration("online");
    ASSERT_TRUE(WaitUntil([&] { return loggedIn.size() == 1; }));
}

TEST_F(LoginControllerTest, NoOutcomeWithin35SecondsEndsTheAttemptAndAllowsAnother) {
    auto screen = openScreen();
    typeAndConnect(*screen, QStringLiteral("1001"), QStringLiteral("senha1001"));
    clock_.advance(34'999ms);
    DrainPostedEvents();
    EXPECT_TRUE(screen->connecting());
    EXPECT_TRUE(messages_.isEmpty());
    clock_.advance(1ms);
    EXPECT_FALSE(screen->connecting());
    EXPECT_EQ(messages_, QStringList{kTimedOut});

    // A late outcome belongs to no attempt any more.
    QSignalSpy loggedIn(screen.get(), &LoginController::loggedIn);
    sendRegistration("online");
    DrainPostedEvents();
    EXPECT_EQ(loggedIn.size(), 0);

    sendRegistration("offline");
    const int initializes = received("initialize");
    typeAndConnect(*screen, QStringLiteral("1001"), QStringLiteral("senha1001"));
    EXPECT_EQ(received("initialize"), initializes + 1);
    sendRegistration("online");
    ASSERT_TRUE(WaitUntil([&] { return loggedIn.size() == 1; }));
}

TEST_F(LoginControllerTest, AFailedInitializeOrRegisterEndsTheAttempt) {
    auto screen = openScreen();
    screen->setExtension(QStringLiteral("1001"));
    screen->setPassword(QStringLiteral("senha1001"));
    host_->answerWith(MethodReply::Error("sip", "Falha no SIP."));
    screen->connect();
    ASSERT_TRUE(WaitUntil([&] { return !screen->connecting(); }));
    EXPECT_EQ(messages_, QStringList{kNotStarted});
    EXPECT_EQ(received("register"), 0) << "register waits for initialize";
}

// A call that comes the moment the extension is online must already hear
// busy: the stored choice is applied before the register leaves.
TEST_F(LoginControllerTest, TheExtensionsStoredDoNotDisturbIsAppliedBeforeItRegisters) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("LOCALAPPDATA", QFile::encodeName(data.path()));
    const auto saved = await(DoNotDisturbStore(QStringLiteral("1001")).save(true));
    ASSERT_TRUE(saved && saved->ok());
    // What the last setDoNotDisturb since `from` asked for, if one came
    // before the register.
    const auto appliedBeforeRegister = [&](size_t from) -> std::optional<bool> {
        std::optional<bool> applied;
        const auto& calls = host_->received();
        for (size_t i = from; i < calls.size(); ++i) {
            const auto& call = calls[i];
            if (call.method == "register") return applied;
            if (call.method != "setDoNotDisturb") continue;
            const auto* arguments = call.arguments.GetIf<uiengine::EncodableMap>();
            const auto* enabled = arguments ? arguments->Find("enabled") : nullptr;
            applied = enabled && enabled->GetIf<bool>() ? *enabled->GetIf<bool>() : false;
        }
        return std::nullopt;
    };
    for (const auto& [extension, on] : {std::pair{"1001", true}, std::pair{"1002", false}}) {
        SCOPED_TRACE(extension);
        const size_t from = host_->received().size();
        auto screen = openScreen();
        typeAndConnect(*screen, QString::fromLatin1(extension), QStringLiteral("senha"));
        EXPECT_EQ(appliedBeforeRegister(from), on);
        EXPECT_EQ(zov_sip_do_not_disturb(), on);
    }
    qunsetenv("LOCALAPPDATA");
}

TEST_F(LoginControllerTest, MissingFieldsAreRefusedButSpacesArePassword) {
    auto screen = openScreen();
    screen->setExtension(QStringLiteral("   "));
    screen->setPassword(QStringLiteral("senha"));
    screen->connect();
    screen->setExtension(QStringLiteral("1001"));
    screen->setPassword(QString());
    screen->connect();
    EXPECT_EQ(messages_, QStringList(2, QStringLiteral("Informe o ramal e a senha.")));
    EXPECT_FALSE(screen->connecting());

    typeAndConnect(*screen, QStringLiteral("1001"), QStringLiteral("   "));
    // A second press (Enter in the password field) while it runs does nothing.
    const int initializes = received("initialize");
    screen->connect();
    DrainPostedEvents();
    EXPECT_EQ(received("initialize"), initializes);
}

TEST_F(LoginControllerTest, ASavedLoginLogsInByItselfWithoutBeingSavedAgain) {
    ASSERT_EQ(host_->vault.Write("1001", "senha1001"), platform::VaultStatus::Ok);
    auto screen = std::make_unique<LoginController>();
    EXPECT_TRUE(screen->workingWithCredentials());
    EXPECT_FALSE(screen->controlsEnabled());
    screen->open();
    ASSERT_TRUE(WaitUntil([&] { return screen->connecting(); }));
    EXPECT_TRUE(screen->remember());
    EXPECT_EQ(screen->extension(), QStringLiteral("1001"));
    ASSERT_TRUE(WaitUntil([&] { return received("register") == 1; }));
    DrainPostedEvents();

    QSignalSpy loggedIn(screen.get(), &LoginController::loggedIn);
    sendRegistration("online");
    ASSERT_TRUE(WaitUntil([&] { return loggedIn.size() == 1; }));
    EXPECT_EQ(received("saveCredentials"), 0);
    EXPECT_EQ(received("deleteCredentials"), 0);
}

// (The host never hands out a saved login with an empty password.)
TEST_F(LoginControllerTest, ASavedBlankUserNameFillsTheFieldsOnly) {
    ASSERT_EQ(host_->vault.Write("  ", "senha"), platform::VaultStatus::Ok);
    auto screen = openScreen();
    EXPECT_EQ(screen->extension(), QStringLiteral("  "));
    EXPECT_EQ(screen->password(), QStringLiteral("senha"));
    EXPECT_TRUE(screen->remember());
    EXPECT_FALSE(screen->connecting());
    EXPECT_TRUE(screen->controlsEnabled());
}

TEST_F(LoginControllerTest, WhatTheUserTypedBeforeTheReplyIsKept) {
    ASSERT_EQ(host_->vault.Write("1001", "senha1001"), platform::VaultStatus::Ok);
    auto screen = std::make_unique<LoginController>();
    screen->open();
    screen->setExtension(QStringLiteral("10"));
    ASSERT_TRUE(WaitUntil([&] { return !screen->workingWithCredentials(); }));
    EXPECT_EQ(screen->extension(), QStringLiteral("10"));
    EXPECT_TRUE(screen->password().isEmpty());
    EXPECT_TRUE(screen->remember());
    EXPECT_FALSE(screen->connecting());
}

TEST_F(LoginControllerTest, ReadingTheSavedLoginFailsLoudlyOnlyForAnErrorReply) {
    host_->vault.failing = true;
    auto screen = openScreen();
    EXPECT_EQ(messages_, QStringList{QStringLiteral("Não foi possível carregar o ramal salvo.")});
    EXPECT_FALSE(screen->remember());

    messages_.clear();
    host_->removeHandler();
    auto unserved = openScreen();
    EXPECT_TRUE(messages_.isEmpty()) << "no host to ask is not worth a message";
}

TEST_F(LoginControllerTest, ATypedLoginIsSavedOrTheEarlierOneRemovedAsTheBoxSays) {
    const struct {
        const char* name;
        bool switching;
        bool remember;
        bool vaultFails;
        std::optional<std::string> savedAfter;  // user name left in the vault
        QStringList messages;
    } cases[] = {
        {"remembered", false, true, false, "1002", {}},
        {"not remembered, at start", false, false, false, "1001", {}},
        {"switching, remembered", true, true, false, "1002", {}},
        {"switching, not remembered", true, false, false, std::nullopt, {}},
        {"save fails",
         false,
         true,
         true,
         "1001",
         {QStringLiteral("Login concluído. O Windows não salvou a credencial.")}},
        {"removal fails",
         true,
         false,
         true,
         "1001",
         {QStringLiteral("Login concluído. O Windows não removeu a credencial anterior.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        host_->vault.failing = false;
        ASSERT_EQ(host_->vault.Write("1001", "senha1001"), platform::VaultStatus::Ok);
        const int registers = received("register");
        auto screen = openScreen(c.switching);
        if (!c.switching) {
            // The saved login filled the fields and logs in by itself: let
            // that attempt time out first.
            ASSERT_TRUE(WaitUntil([&] { return received("register") == registers + 1; }));
            DrainPostedEvents();
            clock_.advance(35s);
            ASSERT_FALSE(screen->connecting());
            messages_.clear();
        }
        if (c.remember) {
            screen->setRemember(true);
        } else if (screen->remember()) {
            screen->setRemember(false);
            ASSERT_TRUE(WaitUntil([&] { return !screen->workingWithCredentials(); }));
            ASSERT_EQ(host_->vault.Write("1001", "senha1001"), platform::VaultStatus::Ok);
        }
        host_->vault.failing = c.vaultFails;
        QSignalSpy loggedIn(screen.get(), &LoginController::loggedIn);
        typeAndConnect(*screen, QStringLiteral(" 1002 "), QStringLiteral(" senha 1002"));
        sendRegistration("online");
        ASSERT_TRUE(WaitUntil([&] { return loggedIn.size() == 1; }));
        EXPECT_EQ(messages_, c.messages);
        host_->vault.failing = false;
        const auto& stored = host_->vault.stored();
        EXPECT_EQ(stored ? std::optional(stored->username) : std::nullopt, c.savedAfter);
        if (stored && stored->username == "1002") {
            EXPECT_EQ(stored->password, " senha 1002");
        }
        sendRegistration("offline");
    }
}

TEST_F(LoginControllerTest, ClearingTheBoxRemovesTheSavedLoginOrStaysTicked) {
    ASSERT_EQ(host_->vault.Write(" ", "senha"), platform::VaultStatus::Ok);
    auto screen = openScreen();
    ASSERT_TRUE(screen->remember());

    host_->vault.failing = true;
    screen->setRemember(false);
    EXPECT_FALSE(screen->controlsEnabled()) << "while the removal runs";
    ASSERT_TRUE(WaitUntil([&] { return !screen->workingWithCredentials(); }));
    EXPECT_TRUE(screen->remember());
    EXPECT_EQ(messages_,
              QStringList{QStringLiteral("Não foi possível remover a credencial salva.")});

    host_->vault.failing = false;
    screen->setRemember(false);
    ASSERT_TRUE(WaitUntil([&] { return !screen->workingWithCredentials(); }));
    EXPECT_FALSE(screen->remember());
    EXPECT_FALSE(host_->vault.stored().has_value());
}

TEST_F(LoginControllerTest, AScreenClosedDuringTheWaitIsLeftAlone) {
    auto screen = openScreen();
    typeAndConnect(*screen, QStringLiteral("1001"), QStringLiteral("senha1001"));
    screen.reset();
    sendRegistration("failed");
    clock_.advance(35s);
    DrainPostedEvents();
    EXPECT_TRUE(messages_.isEmpty());
}

}  // namespace
}  // namespace zov::test
