// The window-free session both windows own, with the real engine (stopped,
// then started by the UI's "initialize") and a settings file of its own: what
// it sends the UI and the tray, and what it does for the notification's
// buttons.
#include "host_session.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ini_settings_store.h"
#include "memory_vault.h"
#include "sip_channel_contract.h"
#include "zov_sip.h"

namespace host {
namespace {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodReply;

namespace method = zov::sip_channel::method;
namespace event = zov::sip_channel::event;

class HostSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        zov_sip_stop();
        ASSERT_TRUE(folder_.isValid());
    }
    void TearDown() override { zov_sip_stop(); }

    MethodReply Call(const std::string& name, EncodableValue argument = {}) {
        std::optional<MethodReply> reply;
        session_.HandleCall({name, std::move(argument)},
                            std::make_unique<uiengine::MethodResult>(
                                [&](const MethodReply& answer) { reply = answer; }));
        return reply.value_or(MethodReply::NotImplemented());
    }

    // The "dialRequest" events sent so far, as the UI gets them.
    std::vector<EncodableValue> DialRequests() const {
        std::vector<EncodableValue> requests;
        for (const auto& [name, argument] : sent_) {
            if (name == event::kDialRequest) requests.push_back(argument);
        }
        return requests;
    }

    static EncodableValue Request(const std::string& number, bool confirm) {
        return EncodableMap{{"number", number}, {"confirm", confirm}};
    }

    QTemporaryDir folder_;
    zov::platform::IniSettingsStore settings_{std::filesystem::path(folder_.path().toStdString()) /
                                              "Audio.ini"};
    zov::test::MemoryVault vault_;
    std::vector<std::pair<std::string, EncodableValue>> sent_;
    std::vector<TrayStatus> trayShown_;
    std::vector<std::pair<std::string, std::string>> alerts_;
    int withdrawals_ = 0;
    HostSession session_{
        SipHandlerContext{.settings = &settings_, .credentials = &vault_},
        SessionWindow{
            .sendEvent = [this](const char* name,
                                EncodableValue argument) { sent_.emplace_back(name, argument); },
            .alertIncomingCall = [this](
                                     const std::string& peer,
                                     const std::string& name) { alerts_.emplace_back(peer, name); },
            .showTrayStatus = [this](const TrayStatus& status) { trayShown_.push_back(status); },
            .notifyMissedCall = {},
            .withdrawMissedCalls = [this] { ++withdrawals_; },
        }};
};

// A clicked address is read by the click-to-call rules once, waits for the
// UI's first "initialize" (the UI installs its event handler right before),
// and only the latest waiting one goes; later ones go at once.
TEST_F(HostSessionTest, ClickedAddressesWaitForTheUiAndOnlyTheLatestGoes) {
    EXPECT_TRUE(session_.RequestDialAddress("tel:1002"));
    EXPECT_TRUE(session_.RequestDialAddress("tel:*21*0900%23"));
    EXPECT_FALSE(session_.RequestDialAddress("https://example.com/1003"));
    EXPECT_TRUE(DialRequests().empty()) << "the UI does not listen yet";

    ASSERT_EQ(Call(method::kInitialize), MethodReply::Success());
    EXPECT_EQ(DialRequests(), std::vector<EncodableValue>{Request("*21*0900#", true)})
        << "the feature code waits for \"Ligar\"; the refused text replaced nothing";

    EXPECT_TRUE(session_.RequestDialAddress("callto:1003"));
    EXPECT_FALSE(session_.RequestDialAddress("tel:1003\n1004"));
    EXPECT_EQ(DialRequests(),
              (std::vector<EncodableValue>{Request("*21*0900#", true), Request("1003", false)}));

    // Once the channel is going, nothing more is sent on it.
    session_.CloseChannel();
    EXPECT_TRUE(session_.RequestDialAddress("tel:1004"));
    EXPECT_EQ(DialRequests().size(), 2u);
}

// The tray hears of the registration at the first tick and then only when
// it or the extension changes, not fifty times a second.
TEST_F(HostSessionTest, TheTrayIsToldOnlyOfChanges) {
    session_.Tick();
    session_.Tick();
    ASSERT_EQ(trayShown_.size(), 1u);
    EXPECT_EQ(trayShown_[0].tooltip, "ZOV Zivez · Desconectado");
    EXPECT_EQ(session_.Tray(), trayShown_[0]);

    // A "register" the engine takes names the extension, registered or not.
    ASSERT_EQ(Call(method::kInitialize), MethodReply::Success());
    ASSERT_EQ(Call(method::kRegister, EncodableMap{{"username", "1001"}, {"password", "x"}}),
              MethodReply::Success());
    session_.Tick();
    ASSERT_GE(trayShown_.size(), 2u);
    EXPECT_EQ(trayShown_.back().tooltip.rfind("ZOV Zivez · Ramal 1001 · ", 0), 0u)
        << trayShown_.back().tooltip;
}

// The UI's count of missed calls goes into the tooltip at the next tick and
// out again at 0; every 0 withdraws the notifications, since one can go up
// before the UI has counted its call. A count refused changes nothing.
TEST_F(HostSessionTest, TheMissedCallsTheUiCountsReachTheTrayAndZeroWithdrawsTheirNotifications) {
    const auto setMissedCalls = [&](EncodableValue count) {
        return Call(method::kSetMissedCalls, EncodableMap{{"count", std::move(count)}});
    };
    session_.Tick();
    ASSERT_EQ(setMissedCalls(int32_t{2}), MethodReply::Success());
    session_.Tick();
    EXPECT_EQ(trayShown_.back().tooltip, "ZOV Zivez · Desconectado · 2 chamadas perdidas");
    EXPECT_EQ(withdrawals_, 0);

    const MethodReply refused =
        MethodReply::Error("missedCalls", "O número de chamadas perdidas não foi aceito.");
    EXPECT_EQ(setMissedCalls(int32_t{-1}), refused);
    EXPECT_EQ(setMissedCalls(int64_t{1}), refused);
    EXPECT_EQ(session_.MissedCalls(), 2);
    const size_t shown = trayShown_.size();
    session_.Tick();
    EXPECT_EQ(trayShown_.size(), shown) << "nothing changed";

    ASSERT_EQ(setMissedCalls(int32_t{0}), MethodReply::Success());
    EXPECT_EQ(withdrawals_, 1);
    session_.Tick();
    EXPECT_EQ(trayShown_.back().tooltip, "ZOV Zivez · Desconectado");
    ASSERT_EQ(setMissedCalls(int32_t{0}), MethodReply::Success());
    EXPECT_EQ(withdrawals_, 2);
}

// "Atender" and "Recusar" outside the UI run the UI's own operations: with no
// call ringing the engine refuses both, and the session says so.
TEST_F(HostSessionTest, AnsweringWithoutACallIsRefused) {
    EXPECT_FALSE(session_.Answer()) << "the engine is stopped";
    ASSERT_EQ(Call(method::kInitialize), MethodReply::Success());
    EXPECT_FALSE(session_.Answer());
    EXPECT_FALSE(session_.Decline());
    EXPECT_TRUE(alerts_.empty());
}

}  // namespace
}  // namespace host
