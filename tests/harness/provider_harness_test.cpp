// Self-test of the provider harness: Kamailio with the fixture config and the
// SIPp peers, driven by peer phones, without the product's engine, so that a
// failure here points at the provider, not at our code. Each test is one
// thing the product's own tests rely on the provider for.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "child_process.h"
#include "kamailio_server.h"
#include "sip_peer.h"
#include "sipp_peer.h"
#include "wait_until.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

bool Registered(std::initializer_list<SipPeer*> phones) {
    for (SipPeer* phone : phones) {
        if (!WaitUntil([&] { return phone->Registered(); }, 5s)) return false;
    }
    return true;
}

bool Ended(LinphoneCall* call) {
    const LinphoneCallState state = linphone_call_get_state(call);
    return state == LinphoneCallReleased || state == LinphoneCallError || state == LinphoneCallEnd;
}

int ProtocolCode(LinphoneCall* call) {
    const LinphoneErrorInfo* info = linphone_call_get_error_info(call);
    return info ? linphone_error_info_get_protocol_code(info) : 0;
}

// caller dials callee's extension and callee answers; returns the two legs
// once media runs on both.
struct Leg {
    LinphoneCall* outgoing = nullptr;
    LinphoneCall* incoming = nullptr;
};
Leg Connect(SipPeer& caller, const char* callerUser, SipPeer& callee, const char* calleeUser) {
    Leg leg;
    leg.outgoing = caller.Dial(calleeUser);
    if (!WaitUntil(
            [&] {
                leg.incoming = callee.FindCall(callerUser, LinphoneCallIncomingReceived);
                return leg.incoming != nullptr;
            },
            5s)) {
        return {};
    }
    linphone_call_accept(leg.incoming);
    if (!WaitUntil(
            [&] {
                return linphone_call_get_state(leg.outgoing) == LinphoneCallStreamsRunning &&
                       linphone_call_get_state(leg.incoming) == LinphoneCallStreamsRunning;
            },
            5s)) {
        return {};
    }
    return leg;
}

struct RegistrationCase {
    const char* name;
    TestExtension ext;
    const char* password;
    LinphoneRegistrationState expected;
};

class ProviderRegistrationTest : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(ProviderRegistrationTest, AcceptsOnlyTheExtensionsOwnPassword) {
    const RegistrationCase& c = GetParam();
    SipPeer phone(c.ext.user, c.password != nullptr ? c.password : c.ext.password);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const LinphoneRegistrationState s = phone.RegistrationState();
            return s == LinphoneRegistrationOk || s == LinphoneRegistrationFailed;
        },
        5s))
        << "registration neither succeeded nor failed";
    EXPECT_EQ(phone.RegistrationState(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, ProviderRegistrationTest,
    ::testing::Values(RegistrationCase{"RightPassword", kExt1001, nullptr, LinphoneRegistrationOk},
                      RegistrationCase{"LastExtension", kExt1006, nullptr, LinphoneRegistrationOk},
                      RegistrationCase{"WrongPassword", kExt1002, "senha1003",
                                       LinphoneRegistrationFailed},
                      RegistrationCase{"UnknownExtension", TestExtension{"1099", "senha1099"},
                                       nullptr, LinphoneRegistrationFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProviderCallTest, HoldAndResumeReachTheCalleeThroughItsGruu) {
    SipPeer a(kExt1002.user, kExt1002.password), b(kExt1003.user, kExt1003.password);
    ASSERT_TRUE(Registered({&a, &b}));
    const Leg leg = Connect(a, "1002", b, "1003");
    ASSERT_NE(leg.outgoing, nullptr) << "the call was not connected";

    linphone_call_pause(leg.outgoing);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return linphone_call_get_state(leg.outgoing) == LinphoneCallPaused &&
                   linphone_call_get_state(leg.incoming) == LinphoneCallPausedByRemote;
        },
        5s))
        << "hold did not reach the callee";

    linphone_call_resume(leg.outgoing);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return linphone_call_get_state(leg.outgoing) == LinphoneCallStreamsRunning &&
                   linphone_call_get_state(leg.incoming) == LinphoneCallStreamsRunning;
        },
        5s))
        << "resume did not reach the callee";

    linphone_call_terminate(leg.incoming);
    EXPECT_TRUE(WaitUntil([&] { return a.CallCount() == 0; }, 5s))
        << "the callee's BYE did not reach the caller";
}

TEST(ProviderCallTest, AttendedTransferConnectsTransfereeToConsultedParty) {
    SipPeer transferor(kExt1002.user, kExt1002.password);
    SipPeer transferee(kExt1003.user, kExt1003.password);
    SipPeer consulted(kExt1004.user, kExt1004.password);
    ASSERT_TRUE(Registered({&transferor, &transferee, &consulted}));
    const Leg held = Connect(transferor, "1002", transferee, "1003");
    ASSERT_NE(held.outgoing, nullptr);
    linphone_call_pause(held.outgoing);
    ASSERT_TRUE(WaitUntil(
        [&] { return linphone_call_get_state(held.incoming) == LinphoneCallPausedByRemote; }, 5s));
    const Leg consult = Connect(transferor, "1002", consulted, "1004");
    ASSERT_NE(consult.outgoing, nullptr);

    ASSERT_EQ(linphone_call_transfer_to_another(held.outgoing, consult.outgoing), 0);

    EXPECT_TRUE(WaitUntil(
        [&] {
            return transferee.FindCall("1004", LinphoneCallStreamsRunning) != nullptr &&
                   consulted.FindCall("1003", LinphoneCallStreamsRunning) != nullptr &&
                   transferor.CallCount() == 0;
        },
        10s))
        << "transferee and consulted party were not connected, or the transferor kept a call";
}

struct RefusalCase {
    const char* name;
    const char* destination;
    int code;
};

class ProviderRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ProviderRefusalTest, RefusesWithTheRightCode) {
    SipPeer a(kExt1002.user, kExt1002.password);
    ASSERT_TRUE(Registered({&a}));
    LinphoneCall* call = a.Dial(GetParam().destination);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Ended(call); }, 5s));
    EXPECT_EQ(ProtocolCode(call), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Destinations, ProviderRefusalTest,
                         ::testing::Values(RefusalCase{"UnknownNumberWithStarAndHash", "12*3#",
                                                       404},
                                           RefusalCase{"UnknownNumberWithPlus", "+5511999", 404},
                                           RefusalCase{"KnownExtensionNotRegistered", "1005", 480}),
                         [](const auto& info) { return std::string(info.param.name); });

// A core that dies without unregistering leaves its contact behind. Were it
// kept beside the new one, the INVITE would fork to the dead contact too and
// the live callee's 486 would wait for that branch to time out.
TEST(ProviderCallTest, BusyReplyIsNotHeldBackByAStaleRegistration) {
    SipPeer crashed(kExt1003.user, kExt1003.password);
    ASSERT_TRUE(Registered({&crashed}));
    crashed.DropOffNetwork();
    SipPeer a(kExt1002.user, kExt1002.password), b(kExt1003.user, kExt1003.password);
    ASSERT_TRUE(Registered({&a, &b}));

    LinphoneCall* call = a.Dial("1003");
    ASSERT_TRUE(WaitUntil(
        [&] {
            LinphoneCall* incoming = b.FindCall("1002", LinphoneCallIncomingReceived);
            if (incoming != nullptr) linphone_call_decline(incoming, LinphoneReasonBusy);
            return incoming != nullptr;
        },
        5s));
    ASSERT_TRUE(WaitUntil([&] { return Ended(call); }, 2s))
        << "the callee declined, but the caller is still waiting";
    EXPECT_EQ(ProtocolCode(call), 486);
}

// The callee rings and refuses within the same millisecond or two; every one
// of these calls must end with the 486 at the caller.
TEST(SippPeerTest, BusyPrefixEndsEveryCallWith486) {
    const auto peer = SippPeer::Start("uas_busy.xml");
    ASSERT_TRUE(peer->Running()) << peer->Error();
    SipPeer a(kExt1002.user, kExt1002.password);
    ASSERT_TRUE(Registered({&a}));

    constexpr int kCalls = 30;
    int busy = 0;
    for (int i = 0; i < kCalls; ++i) {
        LinphoneCall* call = a.Dial(kBusyPrefixDestination);
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return Ended(call); }, 3s))
            << "call " << i + 1 << " never ended: the 486 did not reach the caller";
        if (ProtocolCode(call) == 486) ++busy;
        ASSERT_TRUE(WaitUntil([&] { return a.CallCount() == 0; }, 3s));
    }
    EXPECT_EQ(busy, kCalls);
    EXPECT_TRUE(peer->Running()) << peer->Error();
}

// The same path under load from SIPp as the caller: sipp exits with status 0
// only when every call saw its 486.
TEST(SippPeerTest, SippCallerSeesEvery486UnderLoad) {
    const auto peer = SippPeer::Start("uas_busy.xml");
    ASSERT_TRUE(peer->Running()) << peer->Error();
    const std::string work = detail::MakeTempDir("zov-sipp-uac");
    std::string error;
    const pid_t caller =
        detail::SpawnChild({"/usr/bin/sipp",
                            std::string(kProviderHost) + ":" + std::to_string(kProviderPort),
                            "-sf",
                            std::string(ZOV_FIXTURES_DIR) + "/sipp/uac_busy_call.xml",
                            "-s",
                            kBusyPrefixDestination,
                            "-i",
                            "127.0.0.1",
                            "-p",
                            "5081",
                            "-bind_local",
                            "-mi",
                            "127.0.0.1",
                            "-mp",
                            "15081",
                            "-ci",
                            "127.0.0.1",
                            "-cp",
                            "25081",
                            "-m",
                            "200",
                            "-r",
                            "100",
                            "-l",
                            "20",
                            "-nostdin",
                            "-timeout",
                            "30",
                            "-timeout_error"},
                           "/dev/null", work + "/sipp.err", &error);
    ASSERT_GT(caller, 0) << error;
    std::string how;
    const bool finished = WaitUntil([&] { return detail::ChildExited(caller, &how); }, 40s);
    if (!finished) detail::StopChild(caller, 2s);
    EXPECT_TRUE(finished) << "the SIPp caller did not finish";
    EXPECT_EQ(how, "exited with status 0") << detail::TailOfFile(work + "/sipp.err", 2048);
    detail::RemoveTree(work);
}

TEST(SippPeerTest, AnsweringPeerHangsUpByItself) {
    const auto peer = SippPeer::Start("uas_answer_bye.xml");
    ASSERT_TRUE(peer->Running()) << peer->Error();
    SipPeer a(kExt1002.user, kExt1002.password);
    ASSERT_TRUE(Registered({&a}));

    LinphoneCall* call = a.Dial("9100");
    ASSERT_TRUE(
        WaitUntil([&] { return linphone_call_get_state(call) == LinphoneCallStreamsRunning; }, 5s))
        << "the peer's 200 OK did not set up the call";
    EXPECT_TRUE(WaitUntil([&] { return Ended(call); }, 5s))
        << "the peer's BYE did not reach the caller";
    EXPECT_EQ(ProtocolCode(call), 0);
}

TEST(SippPeerTest, ExplainsWhyItCannotStart) {
    const auto first = SippPeer::Start("uas_busy.xml", 5072);
    ASSERT_TRUE(first->Running()) << first->Error();

    const auto sameport = SippPeer::Start("uas_busy.xml", 5072);
    EXPECT_FALSE(sameport->Running());
    EXPECT_NE(sameport->Error().find("already in use"), std::string::npos) << sameport->Error();

    const auto missing = SippPeer::Start("no_such_scenario.xml", 5073);
    EXPECT_FALSE(missing->Running());
    EXPECT_NE(missing->Error().find("no_such_scenario.xml"), std::string::npos) << missing->Error();
}

// Restarts the provider and leaves it running for the tests after it.
TEST(KamailioServerTest, RestartsAtOnceAndNamesAPortHeldByOthers) {
    KamailioServer::Stop();
    const int squatter = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kProviderPort);
    inet_pton(AF_INET, kProviderHost, &addr.sin_addr);
    ASSERT_EQ(bind(squatter, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
        << "Stop left UDP " << kProviderPort << " bound";
    EXPECT_NE(KamailioServer::Start().find("already in use"), std::string::npos);
    close(squatter);

    EXPECT_EQ(KamailioServer::Start(), "");
    SipPeer phone(kExt1001.user, kExt1001.password);
    EXPECT_TRUE(Registered({&phone}));
}

}  // namespace
}  // namespace zov::test
