#include <QSignalSpy>

#include "call_timer.h"
#include "dialer_controller.h"
#include "in_call_controller.h"
#include "screen_fixture.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;
using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodReply;

class InCallTest : public CallScreenTest {
protected:
    void advanceSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) clock_.advance(1s);
    }

    // The panel's controls for the call the dialer shows, as QML binds them.
    std::unique_ptr<InCallController> controlsOf(DialerController& dialer) {
        auto controls = std::make_unique<InCallController>();
        controls->setShownCall(dialer.shownCall());
        return controls;
    }

    // Digits the host had accepted and then could not send.
    void sendDtmfFailed(const char* digits) {
        ASSERT_EQ(host_->sendEvent("dtmfFailed", EncodableMap{{"digits", digits}}),
                  MethodReply::Success());
    }

    std::vector<EncodableValue> argumentsOf(const std::string& method) const {
        std::vector<EncodableValue> found;
        for (const auto& call : host_->received()) {
            if (call.method == method) found.push_back(call.arguments);
        }
        return found;
    }
};

TEST(CallDurationTextTest, MinutesAndSecondsThenHours) {
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "00:00"},    {59, "00:59"},     {60, "01:00"},     {135, "02:15"},
                 {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {36061, "10:01:01"}};
    for (const auto& c : cases) EXPECT_EQ(callDurationText(c.seconds), c.text) << c.seconds;
}

TEST_F(InCallTest, TheStateLineCountsFromConnectThroughHoldAndConsultation) {
    DialerController dialer;
    QSignalSpy redraws(&dialer, &DialerController::stateLineChanged);
    sendCallState("progress", "1002");
    advanceSeconds(3);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Chamando · 1002")) << "not connected yet";

    sendCallState("connected", "1002");
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em chamada · 1002 · 00:00"));
    redraws.clear();
    advanceSeconds(135);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em chamada · 1002 · 02:15"));
    EXPECT_EQ(redraws.size(), 135) << "one redraw a second";

    sendCallState("holding", "1002");
    sendCallState("held", "1002");
    advanceSeconds(10);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em espera · 1002 · 02:25"));
    sendCallState("consultReady", "1003");
    advanceSeconds(5);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Consulta em andamento · 1003 · 00:05"))
        << "the line names the consulted party, with the consultation's own time";
    sendCallState("connected", "1002");
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em chamada · 1002 · 02:30"));

    // An alarm that rings late still shows the clock's time, and the next
    // one comes at the following whole second.
    clock_.advance(2500ms);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em chamada · 1002 · 02:32"));
    clock_.advance(500ms);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em chamada · 1002 · 02:33"));

    sendCallState("idle");
    clock_.advance(kEndedPanelTime);
    redraws.clear();
    advanceSeconds(3);
    EXPECT_EQ(redraws.size(), 0) << "no ticks after the call";
    sendCallState("connected", "1003");
    advanceSeconds(4);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em chamada · 1003 · 00:04"))
        << "the next call counts from zero";
    sendCallState("failed", "1003");
    sendCallState("remoteHold", "1003");
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em espera pelo interlocutor · 1003"))
        << "a failed call stopped the count";
}

TEST_F(InCallTest, AConsultationNamesThePartyOnHoldAndCountsItsOwnTime) {
    DialerController dialer;
    sendCallState("connected", "1002");
    advanceSeconds(30);
    EXPECT_FALSE(dialer.consulting());
    // The host names the held call until the consultation's call exists.
    sendCallState("consulting", "1002");
    EXPECT_TRUE(dialer.consulting());
    EXPECT_EQ(dialer.waitingLine(), QStringLiteral("1002 em espera"));
    sendCallState("consulting", "1003");
    advanceSeconds(4);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Chamando para consulta · 1003"))
        << "no time before the consulted party answers";
    EXPECT_EQ(dialer.waitingLine(), QStringLiteral("1002 em espera"));
    sendCallState("consultReady", "1003");
    advanceSeconds(12);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Consulta em andamento · 1003 · 00:12"));
    sendCallState("transferring", "1003");
    advanceSeconds(1);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Transferindo… · 1003 · 00:13"));
    EXPECT_EQ(dialer.waitingLine(), QStringLiteral("1002 em espera"));

    // Completed: the line keeps its place while the panel stays, but no
    // longer says anyone waits.
    sendCallState("idle");
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Transferência concluída"));
    EXPECT_TRUE(dialer.consulting());
    EXPECT_EQ(dialer.waitingLine(), QString());
    clock_.advance(kEndedPanelTime);
    EXPECT_FALSE(dialer.consulting());

    // Another consultation, from a held call and cancelled: its time starts
    // afresh and the call's own time goes on.
    sendCallState("connected", "1004");
    sendCallState("held", "1004");
    sendCallState("consulting", "1005");
    sendCallState("consultReady", "1005");
    advanceSeconds(3);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Consulta em andamento · 1005 · 00:03"));
    EXPECT_EQ(dialer.waitingLine(), QStringLiteral("1004 em espera"));
    sendCallState("holding", "1004");
    sendCallState("held", "1004");
    EXPECT_FALSE(dialer.consulting());
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em espera · 1004 · 00:03"));
}

TEST_F(InCallTest, AContactsNameHeadsThePanelAndNamesThePartyOnHold) {
    DialerController dialer;
    dialer.setContactNames(ContactNames({{"a", "Maria Silva", "1002"}, {"b", "Ana", "1003"}}));
    sendCallState("connected", "1002");
    EXPECT_EQ(dialer.partyName(), QStringLiteral("Maria Silva"));
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Em chamada · 1002 · 00:00"))
        << "the line keeps the number";
    sendCallState("consulting", "1003");
    sendCallState("consultReady", "1003");
    EXPECT_EQ(dialer.partyName(), QStringLiteral("Ana"));
    EXPECT_EQ(dialer.waitingLine(), QStringLiteral("Maria Silva em espera"));
    sendCallState("connected", "1004");
    EXPECT_EQ(dialer.partyName(), QString());
}

TEST_F(InCallTest, AnEndedCallSaysHowItEndedForAMomentBeforeThePadReturns) {
    const struct {
        std::vector<const char*> states;
        const char* end;
        const char* line;
    } cases[] = {
        {{"progress", "connected"}, "idle", "Chamada encerrada · 00:42"},
        {{"incoming", "connected", "held"}, "failed", "Chamada encerrada · 00:42"},
        {{"progress"}, "failed", "Chamada encerrada"},
        {{"connected", "consulting", "consultReady", "transferring"},
         "idle",
         "Transferência concluída"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DialerController dialer;
        for (const char* state : c.states) sendCallState(state, "1002");
        const QVariantList buttons = dialer.buttons();
        advanceSeconds(42);
        sendCallState(c.end);
        EXPECT_TRUE(dialer.ending());
        EXPECT_FALSE(dialer.showsDialPad());
        EXPECT_EQ(dialer.stateLine(), QString::fromUtf8(c.line));
        // The same buttons in the same places, none of them live.
        const QVariantList ended = dialer.buttons();
        ASSERT_EQ(ended.size(), buttons.size());
        for (qsizetype i = 0; i < ended.size(); ++i) {
            EXPECT_EQ(ended[i].toMap().value("text"), buttons[i].toMap().value("text"));
            EXPECT_FALSE(ended[i].toMap().value("enabled").toBool());
        }
        sendCallState(std::string_view(c.end) == "idle" ? "failed" : "idle");
        clock_.advance(kEndedPanelTime - 1ms);
        EXPECT_TRUE(dialer.ending()) << "the end of an ended call does not start the moment again";
        clock_.advance(1ms);
        EXPECT_FALSE(dialer.ending());
        EXPECT_TRUE(dialer.showsDialPad());
    }
}

TEST_F(InCallTest, NothingOnAnEndedCallsPanelActs) {
    DialerController dialer;
    auto controls = controlsOf(dialer);
    sendCallState("connected", "1002");
    controls->toggleKeypad();
    ASSERT_TRUE(controls->keypadOpen());

    sendCallState("idle");
    EXPECT_TRUE(controls->muteAvailable()) << "the mute stays where it was";
    EXPECT_FALSE(controls->active());
    EXPECT_FALSE(controls->keypadOpen());
    EXPECT_FALSE(controls->keypadAvailable());
    controls->toggleKeypad();
    EXPECT_FALSE(controls->press(QStringLiteral("1")));
    controls->toggleMute();
    dialer.runAction(DialerController::Hangup);
    DrainPostedEvents();
    for (const char* method : {"sendDtmf", "mute", "hangup"}) EXPECT_EQ(received(method), 0);
    EXPECT_TRUE(messages_.isEmpty());

    // A call coming in cuts the moment short, and the moment's alarm leaves
    // the new call's panel alone.
    sendCallState("incoming", "1003");
    EXPECT_FALSE(dialer.ending());
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Chamada recebida · 1003"));
    clock_.advance(2 * kEndedPanelTime);
    EXPECT_EQ(dialer.stateLine(), QStringLiteral("Chamada recebida · 1003"));
    EXPECT_TRUE(dialer.buttons().front().toMap().value("enabled").toBool());
}

TEST_F(InCallTest, KeypadAndMuteAreOfferedWhileTheCallIsUp) {
    DialerController dialer;
    auto owned = controlsOf(dialer);
    InCallController& controls = *owned;
    const struct {
        const char* state;
        bool keypad;
        bool mute;
    } cases[] = {
        {"idle", false, false},         {"incoming", false, false},   {"progress", false, false},
        {"connected", true, true},      {"holding", false, false},    {"held", false, true},
        {"remoteHold", true, true},     {"consulting", false, false}, {"consultReady", true, true},
        {"transferring", false, false}, {"failed", false, false},
    };
    for (const auto& c : cases) {
        sendCallState(c.state, "1002");
        EXPECT_EQ(controls.keypadAvailable(), c.keypad) << c.state;
        EXPECT_EQ(controls.muteAvailable(), c.mute) << c.state;
        controls.toggleKeypad();
        EXPECT_EQ(controls.keypadOpen(), c.keypad) << c.state;
        if (controls.keypadOpen()) controls.toggleKeypad();
        EXPECT_FALSE(controls.keypadOpen()) << c.state;
    }
}

TEST_F(InCallTest, KeysSendTheirDigitAndShowWhatWasSentThisCall) {
    DialerController dialer;
    auto owned = controlsOf(dialer);
    InCallController& controls = *owned;
    sendCallState("connected", "1002");
    EXPECT_FALSE(controls.press(QStringLiteral("1"))) << "the keypad is closed";
    controls.toggleKeypad();
    ASSERT_TRUE(controls.keypadOpen());
    for (const char* notAKey : {"a", "A", "+", "12", "", " "}) {
        EXPECT_FALSE(controls.press(QString::fromUtf8(notAKey))) << notAKey;
    }
    DrainPostedEvents();
    EXPECT_EQ(received("sendDtmf"), 0);

    // The real host has no call: the digit is refused and not shown.
    EXPECT_TRUE(controls.press(QStringLiteral("5")));
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() == 1; }));
    EXPECT_EQ(messages_.front(),
              QStringLiteral("Não foi possível concluir a operação de chamada."));
    EXPECT_EQ(controls.digits(), QString());

    host_->answerWith(MethodReply::Success());
    for (const char* key : {"1", "*", "#", "0"})
        EXPECT_TRUE(controls.press(QString::fromUtf8(key)));
    ASSERT_TRUE(WaitUntil([&] { return controls.digits() == QStringLiteral("1*#0"); }))
        << controls.digits().toStdString();
    const auto sent = argumentsOf("sendDtmf");
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[1], EncodableValue(EncodableMap{{"digit", "1"}}));
    EXPECT_EQ(sent[3], EncodableValue(EncodableMap{{"digit", "#"}}));

    // Held, the keypad closes; the digits stay with the call until it ends.
    sendCallState("held", "1002");
    EXPECT_FALSE(controls.keypadOpen());
    sendCallState("connected", "1002");
    EXPECT_FALSE(controls.keypadOpen()) << "it does not reopen by itself";
    EXPECT_EQ(controls.digits(), QStringLiteral("1*#0"));
    sendCallState("idle");
    clock_.advance(kEndedPanelTime);
    EXPECT_EQ(controls.digits(), QString());
}

// The digits that did not go out come off the latest run that matches them,
// with a message, while the call's panel shows; after it, nothing is said.
TEST_F(InCallTest, DigitsTheHostCouldNotSendComeOffWithAMessage) {
    const QString notSent = QStringLiteral("Os dígitos não foram enviados.");
    DialerController dialer;
    auto owned = controlsOf(dialer);
    InCallController& controls = *owned;
    sendCallState("connected", "1002");
    controls.toggleKeypad();
    host_->answerWith(MethodReply::Success());
    for (const char* key : {"1", "2", "#", "1", "2"})
        ASSERT_TRUE(controls.press(QString::fromUtf8(key)));
    ASSERT_TRUE(WaitUntil([&] { return controls.digits() == QStringLiteral("12#12"); }));

    sendDtmfFailed("12");
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() == 1; }));
    EXPECT_EQ(messages_.front(), notSent);
    EXPECT_EQ(controls.digits(), QStringLiteral("12#"));
    sendDtmfFailed("9");
    DrainPostedEvents();
    EXPECT_EQ(messages_.size(), 1) << "digits this panel never showed";
    EXPECT_EQ(controls.digits(), QStringLiteral("12#"));

    // Lost with a call that just ended, while its panel stays.
    sendCallState("idle");
    sendDtmfFailed("#");
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() == 2; }));
    EXPECT_EQ(messages_.back(), notSent);
    EXPECT_EQ(controls.digits(), QStringLiteral("12"));
    clock_.advance(kEndedPanelTime);
    sendDtmfFailed("12");
    DrainPostedEvents();
    EXPECT_EQ(messages_.size(), 2) << "the dial pad is back";
}

TEST_F(InCallTest, TheMuteButtonShowsTheHostsState) {
    DialerController dialer;
    auto owned = controlsOf(dialer);
    InCallController& controls = *owned;
    QSignalSpy changes(&controls, &InCallController::mutedChanged);
    sendCallState("connected", "1002");
    DrainPostedEvents();
    EXPECT_FALSE(controls.muted());

    // The real host has no call to mute.
    controls.toggleMute();
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() == 1; }));
    EXPECT_EQ(messages_.front(),
              QStringLiteral("Não foi possível concluir a operação de chamada."));
    DrainPostedEvents();
    EXPECT_FALSE(controls.muted());

    host_->answerWith(MethodReply::Success(EncodableValue(true)));
    controls.toggleMute();
    ASSERT_TRUE(WaitUntil([&] { return controls.muted(); }));
    EXPECT_EQ(received("mute"), 2);

    host_->answerWith(MethodReply::Success(EncodableValue(false)));
    controls.toggleMute();
    ASSERT_TRUE(WaitUntil([&] { return !controls.muted(); }));
    EXPECT_EQ(received("unmute"), 1);

    // Muted by the host when the call state changes (the call ended, say):
    // the button follows what the host reads, not what it was told last.
    host_->answerWith(MethodReply::Success(EncodableValue(true)));
    sendCallState("held", "1002");
    ASSERT_TRUE(WaitUntil([&] { return controls.muted(); }));
    host_->answerWith(MethodReply::Success(EncodableValue(false)));
    sendCallState("idle");
    clock_.advance(kEndedPanelTime);
    ASSERT_TRUE(WaitUntil([&] { return !controls.muted(); }));
    EXPECT_EQ(changes.size(), 4);
}

}  // namespace
}  // namespace zov::test
