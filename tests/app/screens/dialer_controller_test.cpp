#include <QSignalSpy>

#include "call_panel.h"
#include "dialer_controller.h"
#include "screen_fixture.h"

namespace zov::test {
namespace {

using B = ButtonEmphasis;
using A = CallAction;

TEST(CallPanelTest, EachStateHasItsLabelAndButtonsInOrder) {
    struct Button {
        const char* text;
        B emphasis;
        A action;
        bool enabled;
    };
    const struct {
        SipCallState state;
        const char* label;
        std::vector<Button> buttons;
    } cases[] = {
        {SipCallState::Incoming,
         "Chamada recebida",
         {{"Atender", B::Primary, A::Answer, true}, {"Encerrar", B::Text, A::Hangup, true}}},
        {SipCallState::Connected,
         "Em chamada",
         {{"Colocar em espera", B::Outlined, A::Hold, true},
          {"Transferir", B::Outlined, A::StartBlindTransfer, true},
          {"Transferência assistida", B::Outlined, A::StartConsultation, true},
          {"Encerrar", B::Text, A::Hangup, true}}},
        {SipCallState::Held,
         "Em espera",
         {{"Retomar", B::Outlined, A::Resume, true},
          {"Transferir", B::Outlined, A::StartBlindTransfer, true},
          {"Transferência assistida", B::Outlined, A::StartConsultation, true},
          {"Encerrar", B::Text, A::Hangup, true}}},
        {SipCallState::Holding, "Aguarde…", {{"Encerrar", B::Text, A::Hangup, false}}},
        {SipCallState::RemoteHold,
         "Em espera pelo interlocutor",
         {{"Encerrar", B::Text, A::Hangup, true}}},
        {SipCallState::Progress, "Chamando", {{"Encerrar", B::Text, A::Hangup, true}}},
        {SipCallState::Consulting,
         "Chamando para consulta",
         {{"Cancelar consulta", B::Outlined, A::CancelTransfer, true}}},
        {SipCallState::ConsultReady,
         "Consulta em andamento",
         {{"Concluir transferência", B::Primary, A::CompleteTransfer, true},
          {"Cancelar consulta", B::Outlined, A::CancelTransfer, true}}},
        {SipCallState::Transferring, "Transferindo…", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(showsDialPad(c.state));
        const CallPanel panel = callPanelFor(c.state);
        EXPECT_STREQ(panel.label, c.label);
        ASSERT_EQ(panel.buttons.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_STREQ(panel.buttons[i].text, c.buttons[i].text);
            EXPECT_EQ(panel.buttons[i].emphasis, c.buttons[i].emphasis);
            EXPECT_EQ(panel.buttons[i].action, c.buttons[i].action);
            EXPECT_EQ(panel.buttons[i].enabled, c.buttons[i].enabled);
        }
    }
    EXPECT_TRUE(showsDialPad(SipCallState::Idle));
    EXPECT_TRUE(showsDialPad(SipCallState::Failed));
}

TEST(CallPanelTest, TheStateLineJoinsThePeerOnlyWhenThereIsOne) {
    EXPECT_EQ(callStateLine(SipCallState::Connected, QStringLiteral("2001")),
              QStringLiteral("Em chamada · 2001"));
    EXPECT_EQ(callStateLine(SipCallState::Incoming, QString()), QStringLiteral("Chamada recebida"));
}

TEST(CallPanelTest, NumberFieldsKeepOnlyDialableCharacters) {
    const struct {
        const char* typed;
        int cursor;
        const char* kept;
        int keptCursor;
    } cases[] = {
        {"(11) 3456-7890", 14, "1134567890", 10},
        {"12a3", 3, "123", 2},
        {"+55 *9#", 3, "+55*9#", 3},
        {"+55 *9#", 7, "+55*9#", 6},
        {"abc", 1, "", 0},
        {"١٢", 2, "", 0},  // digits of another script are not dialable
        // Letters whose UTF-16 unit ends in the byte of '0' and of '*'.
        {"İ1Ī", 3, "1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const FilteredText kept = filterDialable(QString::fromUtf8(c.typed), c.cursor);
        EXPECT_EQ(kept.text, QString::fromUtf8(c.kept));
        EXPECT_EQ(kept.cursor, c.keptCursor);
    }
}

class DialerControllerTest : public CallScreenTest {
protected:
    DialerController dialer_;
};

TEST_F(DialerControllerTest, PadEditsHappenAtTheEnd) {
    QSignalSpy replaced(&dialer_, &DialerController::numberReplaced);
    QSignalSpy focus(&dialer_, &DialerController::focusRequested);
    dialer_.erase();
    EXPECT_EQ(focus.size(), 0) << "erasing nothing does nothing";
    dialer_.typed(QStringLiteral("123"));
    dialer_.press(QStringLiteral("5"));
    EXPECT_EQ(dialer_.number(), QStringLiteral("1235"));
    dialer_.erase();
    dialer_.erase();
    EXPECT_EQ(dialer_.number(), QStringLiteral("12"));
    EXPECT_EQ(replaced.size(), 3);
    EXPECT_EQ(focus.size(), 3);
}

TEST_F(DialerControllerTest, DialSendsTheNumberAsTypedOnlyWithoutACall) {
    dialer_.dial();
    DrainPostedEvents();
    EXPECT_EQ(received("call"), 0) << "empty number";

    dialer_.setNumber(QStringLiteral("*1002#"));
    sendCallState("connected", "1003");
    EXPECT_FALSE(dialer_.showsDialPad());
    dialer_.dial();
    DrainPostedEvents();
    EXPECT_EQ(received("call"), 0) << "a call is up";

    sendCallState("failed", "1003");
    clock_.advance(kEndedPanelTime);
    EXPECT_TRUE(dialer_.showsDialPad());
    dialer_.dial();
    ASSERT_TRUE(WaitUntil([&] { return received("call") == 1; }));
    EXPECT_EQ(host_->received().back().arguments,
              uiengine::EncodableValue(uiengine::EncodableMap{{"destination", "*1002#"}}));
    // Not registered: the host refuses, the dialer says so once, the number stays.
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() == 1; }));
    EXPECT_EQ(messages_.front(),
              QStringLiteral("Não foi possível concluir a operação de chamada."));
    EXPECT_EQ(dialer_.number(), QStringLiteral("*1002#"));
}

TEST_F(DialerControllerTest, PanelButtonsRunTheirOperations) {
    sendCallState("held", "1002");
    const QVariantList buttons = dialer_.buttons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(dialer_.stateLine(), QStringLiteral("Em espera · 1002"));
    dialer_.runAction(buttons[0].toMap().value(QStringLiteral("action")).toInt());
    dialer_.consult(QStringLiteral("1003"));
    dialer_.transfer(QStringLiteral("*1004"));
    ASSERT_TRUE(WaitUntil([&] { return messages_.size() == 3; }));
    EXPECT_EQ(received("resume"), 1);
    EXPECT_EQ(received("consult"), 1);
    ASSERT_EQ(received("transfer"), 1);
    EXPECT_EQ(host_->received().back().arguments,
              uiengine::EncodableValue(uiengine::EncodableMap{{"destination", "*1004"}}));
}

TEST_F(DialerControllerTest, AFailureAfterTheDialerIsGoneIsDropped) {
    auto dialer = std::make_unique<DialerController>();
    dialer->runAction(DialerController::Hold);
    dialer.reset();
    ASSERT_TRUE(WaitUntil([&] { return received("hold") == 1; }));
    DrainPostedEvents();
    EXPECT_TRUE(messages_.isEmpty());
}

}  // namespace
}  // namespace zov::test
