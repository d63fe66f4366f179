// The provider refusing, not answering, or going away, as the screens see it
// through the real engine, pump and channel: the login screen says so and
// ends its attempt, a call ends and is recorded, and the extension registers
// again when the user switches it on once the provider is back.
#include <gtest/gtest.h>
#include <linphone/core.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#include "kamailio_server.h"
#include "login_controller.h"
#include "screen_fixture.h"
#include "screen_texts.h"
#include "sip_peer.h"
#include "sipp_peer.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPumpInterval = 20ms;
// Long enough for liblinphone to give up on a call whose BYE cannot be sent.
constexpr auto kOutcomeDeadline = 40s;

// A UDP socket on the provider's address that takes every datagram and
// answers none, as a firewall that drops the traffic would (a closed port
// would answer with ICMP, which liblinphone notices at once).
class BlackHole {
public:
    BlackHole() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(zov::test::kProviderPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BlackHole() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool bound() const { return bound_; }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// The refusing registrar's scenario with `status` as its final reply, in a
// file of the test's own.
std::string RefusingRegistrar(const char* status) {
    static QTemporaryDir folder;
    QFile fixture(QStringLiteral(ZOV_FIXTURES_DIR "/sipp/uas_refuse_register.xml"));
    if (!fixture.open(QIODevice::ReadOnly))
        return "cannot read " + fixture.fileName().toStdString();
    const QString path = folder.filePath(QString::fromLatin1(status).left(3) + ".xml");
    QFile scenario(path);
    if (!scenario.open(QIODevice::WriteOnly)) return "cannot write " + path.toStdString();
    scenario.write(fixture.readAll().replace("STATUS", status));
    return path.toStdString();
}

class ProviderOutageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        QObject::connect(&pump_, &QTimer::timeout, [this] { host_->pumpOnce(); });
        pump_.start(kPumpInterval);
        registrations_.push_back(gateway().registration().subscribe(
            &context_, [this](SipRegistration state) { seen_.push_back(state); }));
    }
    void TearDown() override {
        pump_.stop();
        registrations_.clear();
        zov::test::KamailioServer::Stop();
        ScreenTest::TearDown();
    }

    // Presses "Entrar" for 1001 and waits for the attempt to end by itself.
    std::unique_ptr<LoginController> logIn(std::chrono::milliseconds deadline = 10s) {
        auto screen = std::make_unique<LoginController>();
        screen->open();
        EXPECT_TRUE(WaitUntil([&] { return !screen->workingWithCredentials(); }));
        screen->setExtension(QStringLiteral("1001"));
        screen->setPassword(QStringLiteral("senha1001"));
        screen->connect();
        EXPECT_TRUE(screen->connecting());
        EXPECT_TRUE(WaitUntil([&] { return !screen->connecting(); }, deadline));
        return screen;
    }

    bool registrationBecomes(SipRegistration state, std::chrono::milliseconds deadline = 10s) {
        return WaitUntil([&] { return gateway().currentRegistration() == state; }, deadline);
    }

    QTimer pump_;
    QObject context_;
    std::vector<Subscription> registrations_;
    std::vector<SipRegistration> seen_;
};

TEST_F(ProviderOutageTest, ALoginTheProviderRefusesEndsWithTheRefusal) {
    for (const char* status : {"403 Forbidden", "404 Not Found", "503 Service Unavailable"}) {
        SCOPED_TRACE(status);
        messages_.clear();
        const auto registrar =
            zov::test::SippPeer::Start(RefusingRegistrar(status), zov::test::kProviderPort);
        ASSERT_TRUE(registrar->Running()) << registrar->Error();
        const auto screen = logIn();
        EXPECT_EQ(messages_, QStringList{QString::fromUtf8(texts::kRegistrationRefused)});
        EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Failed);
        zov_sip_stop();
        host_->pumpOnce();
    }
}

TEST_F(ProviderOutageTest, ALoginNobodyAnswersEndsAtTheTimeLimitAndCanBeTriedAgain) {
    BlackHole provider;
    ASSERT_TRUE(provider.bound()) << "UDP port " << zov::test::kProviderPort << " is taken";
    auto screen = std::make_unique<LoginController>();
    screen->open();
    ASSERT_TRUE(WaitUntil([&] { return !screen->workingWithCredentials(); }));
    screen->setExtension(QStringLiteral("1001"));
    screen->setPassword(QStringLiteral("senha1001"));
    screen->connect();
    // Retransmissions go unanswered: nothing decides the attempt early.
    EXPECT_FALSE(WaitUntil([&] { return !screen->connecting(); }, 3s));
    EXPECT_EQ(gateway().currentRegistration(), SipRegistration::Connecting);

    clock_.advance(35s);
    EXPECT_FALSE(screen->connecting());
    EXPECT_EQ(messages_, QStringList{QString::fromUtf8(texts::kRegistrationTimedOut)});
    screen->connect();
    EXPECT_TRUE(screen->connecting()) << "a second attempt must be possible";
}

TEST_F(ProviderOutageTest, ACallEndsAndIsRecordedWhenTheProviderGoesAwayAndTheLineComesBack) {
    ASSERT_EQ(zov::test::KamailioServer::Start(), "");
    ASSERT_EQ(await(gateway().initialize()), ChannelResult<void>());
    zov::test::SipPeer callee("1002", "senha1002");
    callee.SetAutoAnswer(true);
    ASSERT_TRUE(WaitUntil([&] { return callee.Registered(); }));
    const auto screen = logIn();
    ASSERT_EQ(gateway().currentRegistration(), SipRegistration::Online);

    std::vector<CallRecord> records;
    registrations_.push_back(gateway().callRecords().subscribe(
        &context_, [&](const CallRecord& record) { records.push_back(record); }));
    ASSERT_EQ(await(gateway().call(QStringLiteral("1002"))), ChannelResult<void>());
    ASSERT_TRUE(
        WaitUntil([&] { return gateway().callState().value().state == SipCallState::Connected; }));

    zov::test::KamailioServer::Stop();
    ASSERT_EQ(await(gateway().hangup()), ChannelResult<void>());
    EXPECT_TRUE(WaitUntil([&] { return gateway().callState().value().state == SipCallState::Idle; },
                          kOutcomeDeadline));
    ASSERT_TRUE(WaitUntil([&] { return records.size() == 1; }, kOutcomeDeadline));
    EXPECT_EQ(records[0].peer, QStringLiteral("1002"));
    EXPECT_TRUE(records[0].answered);

    // At rest with the provider still away: switching the extension on fails
    // visibly instead of hanging in "connecting".
    ASSERT_EQ(await(gateway().setRegistrationEnabled(false)), ChannelResult<void>());
    ASSERT_TRUE(registrationBecomes(SipRegistration::Offline));
    ASSERT_EQ(await(gateway().setRegistrationEnabled(true)), ChannelResult<void>());
    EXPECT_TRUE(registrationBecomes(SipRegistration::Failed, kOutcomeDeadline));

    ASSERT_EQ(zov::test::KamailioServer::Start(), "");
    ASSERT_EQ(await(gateway().setRegistrationEnabled(true)), ChannelResult<void>());
    EXPECT_TRUE(registrationBecomes(SipRegistration::Online));
}

}  // namespace
}  // namespace zov::test
