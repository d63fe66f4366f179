// The whole UI module at the window's real content size under a window
// manager, 313 × 440, walked through every screen, tab, dialog, menu and call
// state a user meets, with texts as long as real ones get: an eight-digit
// extension, international numbers, long names. In each state nothing may be
// cut or elided, lie outside the window or sit on another control.
//
// With ZOV_SCREENSHOT_DIR set, each state is saved as a picture: under Xvfb
// with QT_QPA_PLATFORM=xcb they show what a user sees (the README's pictures
// come from there).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "accessible_name.h"
#include "build_settings.h"
#include "call_history.h"
#include "contact_book.h"
#include "engine_messenger.h"
#include "history_seen.h"
#include "registration_look.h"
#include "screen_layout.h"
#include "tab_fixture.h"
#include "transient_messages.h"

namespace zov {
namespace {

using test::WaitUntil;

// The window's content area under the tests' window manager.
constexpr int kContentWidth = 313;
constexpr int kContentHeight = 440;
constexpr char kExtension[] = "10012345";
// As long as a peer gets: a number in international form.
constexpr char kLongPeer[] = "+5511987654321";

class EveryScreenFitsTest : public test::TabTest {
protected:
    void SetUp() override {
        TabTest::SetUp();
        engine_ = std::make_unique<QQmlEngine>();
        const QDir data(QDir::current().absoluteFilePath(QStringLiteral("data")));
        engine_->addImportPath(data.path());
        // The fonts load from the host's asset folder, as in the program.
        engine_->rootContext()->setContextProperty(
            QStringLiteral("uiAssetsUrl"),
            QUrl::fromLocalFile(data.absoluteFilePath(QStringLiteral("app/assets"))));
        uiengine::AttachUiMessenger(engine_.get(), &host_->uiSide());
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(kContentWidth, kContentHeight);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        shots_ = qEnvironmentVariable("ZOV_SCREENSHOT_DIR");
    }

    void TearDown() override {
        TransientMessages::instance().clear();
        root_.reset();
        window_.reset();
        engine_.reset();
        TabTest::TearDown();
    }

    void openRoot() {
        QQmlComponent component(engine_.get());
        component.setData("import app\nZovSoftphone {}\n",
                          QUrl::fromLocalFile(QDir::current().absoluteFilePath("data/root.qml")));
        root_.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(root_, nullptr) << component.errorString().toStdString();
        root_->setParentItem(window_->contentItem());
        root_->setSize(window_->size());
    }

    // The home screen of the extension, with the engine started as a login
    // leaves it: the gateway follows the host's events from then on.
    void showHome() {
        QMetaObject::invokeMethod(root_.get(), "showHome", Q_ARG(QVariant, QString(kExtension)));
        ASSERT_TRUE(WaitUntil([&] { return find("connectionChip") != nullptr; }));
        const auto started = test::await(gateway().initialize());
        ASSERT_TRUE(started && started->ok());
    }

    // Items in the window, popups included, by a test on each.
    QQuickItem* findWhere(const std::function<bool(QQuickItem*)>& test,
                          QQuickItem* from = nullptr) const {
        if (from == nullptr) from = window_->contentItem();
        if (from->isVisible() && test(from)) return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = findWhere(test, child)) return found;
        }
        return nullptr;
    }
    QQuickItem* find(const QString& objectName) const {
        return findWhere([&](QQuickItem* item) { return item->objectName() == objectName; });
    }
    // A button, tab or menu entry by its text.
    QQuickItem* button(const QString& text) const {
        return findWhere([&](QQuickItem* item) {
            return item->inherits("QQuickAbstractButton") && item->property("text") == text;
        });
    }

    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre.toPoint());
        // The pointer leaves, so no hover tip stays over the next state.
        QTest::mouseMove(window_.get(), QPoint(-1, -1));
    }

    void sendCallState(const char* state, const char* peer = kLongPeer) {
        ASSERT_TRUE(host_->sendEvent("callState",
                                     uiengine::EncodableMap{{"state", state}, {"peer", peer}}));
    }
    void sendRegistration(const char* state) {
        ASSERT_TRUE(host_->sendEvent("registration", uiengine::EncodableMap{{"state", state}}));
    }

    // Lets layouts, transitions and replies settle: every popup that shows
    // has finished opening, and two frames have been drawn since.
    void settle() {
        WaitUntil([&] {
            return findWhere([](QQuickItem* item) {
                       return item->inherits("QQuickPopupItem") && item->parent() != nullptr &&
                              !item->parent()->property("opened").toBool();
                   }) == nullptr;
        });
        for (int frame = 0; frame < 2; ++frame) {
            QSignalSpy swapped(window_.get(), &QQuickWindow::frameSwapped);
            window_->update();
            swapped.wait(1000);
        }
        test::DrainPostedEvents();
    }

    // The state as it is now: saved when pictures are asked for, and every
    // problem reported under its name.
    void check(const char* name, test::LayoutRules rules = {}) {
        settle();
        if (!shots_.isEmpty()) {
            QDir().mkpath(shots_);
            window_->grabWindow().save(QDir(shots_).absoluteFilePath(QString(name) + ".png"));
        }
        const QStringList problems = test::layoutProblems(window_.get(), rules);
        EXPECT_TRUE(problems.isEmpty()) << name << ":\n  " << problems.join("\n  ").toStdString();
    }

    void closePopups() {
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        WaitUntil([&] {
            return findWhere([](QQuickItem* item) {
                       return item->inherits("QQuickPopupItem") &&
                              !item->parent()->inherits("QQuickToolTip");
                   }) == nullptr;
        });
    }

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> root_;
    QString shots_;
};

TEST_F(EveryScreenFitsTest, TheLoginShowsWhole) {
    openRoot();
    ASSERT_TRUE(WaitUntil([&] {
        QQuickItem* enter = find("enterButton");
        return enter != nullptr && enter->isEnabled();
    }));
    check("login", {.everythingShows = true});

    // The longest message of the login takes the window's foot; the form
    // still shows whole above it.
    TransientMessages::instance().show("Login concluído. O Windows não salvou a credencial.");
    check("login-message", {.everythingShows = true});
}

TEST_F(EveryScreenFitsTest, TheHeaderTheDialPadAndEveryCallState) {
    openRoot();
    showHome();
    for (const char* state : {"offline", "connecting", "online"}) {
        sendRegistration(state);
        check((std::string("home-") + state).c_str());
    }
    click(find("connectionChip"));
    check("status-menu");
    closePopups();

    QQuickItem* field = find("numberField");
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QString(kLongPeer));
    check("home-number");

    TransientMessages::instance().show("Não foi possível concluir a operação de chamada.");
    check("home-message");
    TransientMessages::instance().clear();

    for (const char* state : {"incoming", "progress", "connected", "holding", "held", "remoteHold",
                              "consulting", "consultReady", "transferring"}) {
        sendCallState(state);
        check((std::string("call-") + state).c_str());
    }

    sendCallState("connected");
    click(find("keypadButton"));
    ASSERT_TRUE(WaitUntil([&] { return find("inCallKeypad") != nullptr; }));
    check("call-keypad");
    click(find("keypadButton"));

    click(button("Transferência assistida"));
    check("consultation-dialog");
    closePopups();

    // The blind transfer's dialog, opened by mouse, then by keyboard: Tab
    // reaches "Transferir", Enter opens the dialog with its field focused,
    // and the typed destination goes to the host with Enter.
    click(button("Transferir"));
    check("transfer-dialog");
    closePopups();
    QQuickItem* transfer = button("Transferir");
    ASSERT_NE(transfer, nullptr);
    root_->forceActiveFocus();
    for (int tab = 0; tab < 12 && window_->activeFocusItem() != transfer; ++tab) {
        QTest::keyClick(window_.get(), Qt::Key_Tab);
    }
    ASSERT_EQ(window_->activeFocusItem(), transfer) << "Tab reaches \"Transferir\"";
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QQuickItem* destination = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        destination = find("destinationField");
        return destination != nullptr && destination->hasActiveFocus();
    }));
    for (const char key : {'1', 'x', '0', '0', '4'}) QTest::keyClick(window_.get(), key);
    check("transfer-dialog-typed");
    QTest::keyClick(window_.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] {
        return !host_->received().empty() && host_->received().back().method == "transfer";
    }));
    EXPECT_EQ(host_->received().back().arguments,
              uiengine::EncodableValue(uiengine::EncodableMap{{"destination", "1004"}}))
        << "only the dialable characters";
    sendCallState("idle", "");
}

TEST_F(EveryScreenFitsTest, TheHistoryContactsAndSettingsTabs) {
    {
        CallHistory history{QString(kExtension)};
        const QDateTime now = QDateTime::currentDateTime();
        int minutes = 0;
        for (const auto& [peer, incoming, answered] :
             {std::tuple{"1002", false, true}, std::tuple{kLongPeer, false, false},
              std::tuple{"+551134567890", true, true}, std::tuple{"", true, false},
              std::tuple{"1003", true, false}}) {
            const CallRecord record{peer, incoming, answered, now.addSecs(-60 * ++minutes),
                                    std::chrono::seconds(42)};
            const auto added = test::await(history.add(record));
            ASSERT_TRUE(added && added->ok());
        }
        // The history was last opened before the two calls nobody answered.
        HistorySeen seen{QString(kExtension)};
        const auto marked = test::await(seen.save(now.addSecs(-60 * ++minutes)));
        ASSERT_TRUE(marked && marked->ok());
        ContactBook contacts{QString(kExtension)};
        for (const auto& [name, number] :
             {std::pair{"Maria da Silva", kLongPeer}, std::pair{"João", "1002"}}) {
            const auto saved = test::await(contacts.save(std::nullopt, name, number));
            ASSERT_TRUE(saved && saved->ok());
        }
    }
    openRoot();
    showHome();
    sendRegistration("online");

    // Each list with its search field filled, then with a search that
    // keeps nothing, and back.
    const auto search = [&](const char* field, const char* name) {
        QQuickItem* input = find(field);
        ASSERT_NE(input, nullptr);
        input->setProperty("text", QStringLiteral("maria"));
        check((std::string(name) + "-search").c_str());
        input->setProperty("text", QStringLiteral("nenhum contato assim"));
        EXPECT_NE(findWhere([](QQuickItem* item) {
                      return item->inherits("QQuickLabel") &&
                             item->property("text") == QStringLiteral("Nenhum resultado");
                  }),
                  nullptr)
            << name;
        check((std::string(name) + "-no-result").c_str());
        input->setProperty("text", QString());
    };

    ASSERT_TRUE(WaitUntil([&] {
        QQuickItem* badge = find("missedCallsBadge");
        return badge != nullptr && badge->isVisible();
    }));
    check("missed-calls");

    click(button("Histórico"));
    ASSERT_TRUE(WaitUntil([&] { return find("historyList") != nullptr; }));
    const QQuickItem* badge = find("missedCallsBadge");
    EXPECT_TRUE(badge == nullptr || !badge->isVisible()) << "opening the tab clears it";
    check("tab-history");
    search("historySearchField", "tab-history");

    click(button("Contatos"));
    ASSERT_TRUE(WaitUntil([&] { return find("contactRow") != nullptr; }));
    check("tab-contacts");
    search("contactsSearchField", "tab-contacts");
    click(find("contactMenuButton"));
    check("contact-menu");
    click(button("Excluir"));
    check("delete-dialog");
    closePopups();

    click(find("addContactButton"));
    ASSERT_TRUE(WaitUntil([&] { return find("saveButton") != nullptr; }));
    click(find("saveButton"));
    check("contact-form-refused");
    closePopups();

    click(button("Ajustes"));
    ASSERT_TRUE(WaitUntil([&] {
        QQuickItem* list = find("microphoneDeviceList");
        return list != nullptr && list->isVisible();
    }));
    check("tab-settings");
    click(find("microphoneDeviceList"));
    check("settings-device-list");
    closePopups();

    // The ring's list sits under the speaker's: scrolled into view, then open.
    QQuickItem* ringList = find("ringDeviceList");
    ASSERT_NE(ringList, nullptr);
    QQuickItem* page = ringList->parentItem();
    while (page != nullptr && !page->inherits("QQuickFlickable")) page = page->parentItem();
    ASSERT_NE(page, nullptr) << "the settings scroll";
    const auto* content = page->property("contentItem").value<QQuickItem*>();
    const qreal top = ringList->mapToItem(content, QPointF(0, 0)).y();
    page->setProperty("contentY",
                      std::max<qreal>(0, top + ringList->height() - page->height() / 2));
    check("settings-ring");
    click(ringList);
    check("settings-ring-list");
    closePopups();
}

// The product's name comes from the build, through the module's Product: a
// binding that loses its source shows an empty text and fails nothing else.
TEST_F(EveryScreenFitsTest, TheWindowItsLogosAndTheVersionLineNameTheProduct) {
    const QString product = QString::fromUtf8(kProductName);
    const auto logoNamed = [&](const QString& name) {
        return findWhere([&](QQuickItem* item) {
            return item->inherits("QQuickImage") && test::accessibleName(item) == name;
        });
    };
    openRoot();
    EXPECT_EQ(root_->property("title").toString(), product);
    EXPECT_NE(logoNamed(product), nullptr) << "the login's logo";

    showHome();
    EXPECT_NE(logoNamed(product), nullptr) << "the header's logo";
    click(button("Ajustes"));
    QQuickItem* version = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (version = find("versionLine")) != nullptr; }));
    EXPECT_TRUE(version->property("text").toString().startsWith(product + " · versão "))
        << version->property("text").toString().toStdString();
}

// The words registration_look.h gives the tray, through the module's
// RegistrationTexts: the word before the extension on the login and in the
// header, and the chip's menu entries, the states they switch to.
TEST_F(EveryScreenFitsTest, TheExtensionAndTheChipsMenuUseTheTraysWords) {
    namespace look = registration_look;
    const QString extensionWord = QString::fromUtf8(look::kExtensionWord);
    openRoot();
    QQuickItem* field = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (field = find("extensionField")) != nullptr; }));
    EXPECT_EQ(test::accessibleName(field), extensionWord);
    EXPECT_NE(findWhere([&](QQuickItem* item) {
                  return item->inherits("QQuickLabel") && item->property("text") == extensionWord;
              }),
              nullptr)
        << "the field's label";

    showHome();
    QQuickItem* header = find("extensionLabel");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->property("text").toString(), extensionWord + " " + kExtension);
    click(find("connectionChip"));
    settle();
    for (const char* entry : {look::kOnlineLabel, look::kDoNotDisturbLabel, look::kOfflineLabel}) {
        EXPECT_NE(button(QString::fromUtf8(entry)), nullptr) << entry;
    }
}

// The same whole window read by the keyboard: keys reach the control they
// mean, and a window nobody types in stays still.

// Enter acts on a control reached with Tab as Space does: it ticks the box
// and presses the button. In a text field it stays the field's own.
TEST_F(EveryScreenFitsTest, EnterPressesTheButtonOrBoxTheKeyboardReached) {
    openRoot();
    root_->forceActiveFocus();
    QQuickItem* enter = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (enter = find("enterButton")) && enter->isEnabled(); }));
    QQuickItem* box = find("rememberBox");
    ASSERT_NE(box, nullptr);

    const auto focusReaches = [&](QQuickItem* control) {
        for (int tab = 0; tab < 6 && window_->activeFocusItem() != control; ++tab) {
            QTest::keyClick(window_.get(), Qt::Key_Tab);
        }
        return window_->activeFocusItem() == control;
    };
    ASSERT_TRUE(focusReaches(box));
    QTest::keyClick(window_.get(), Qt::Key_Return);
    EXPECT_TRUE(box->property("checked").toBool());
    // Clearing the box removes a saved login first: the box follows the
    // host's answer.
    QTest::keyClick(window_.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(WaitUntil([&] { return !box->property("checked").toBool(); }));
    ASSERT_TRUE(WaitUntil([&] { return enter->isEnabled(); }));

    ASSERT_TRUE(focusReaches(enter));
    QTest::keyClick(window_.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !messages_.isEmpty(); }));
    EXPECT_EQ(messages_, QStringList{"Informe o ramal e a senha."});
}

// A field's caret blinks for a while after the last key and then rests,
// so a window nobody types in draws nothing; the next key wakes it.
TEST_F(EveryScreenFitsTest, TheCaretRestsAfterAWhileWithoutKeys) {
    openRoot();
    // As the host's view gives its root the focus.
    root_->forceActiveFocus();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QQuickItem* field = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (field = find("extensionField")) && field->hasActiveFocus(); }));
    QQuickItem* caret = nullptr;
    for (QQuickItem* child : field->childItems()) {
        if (child->property("blinking").isValid()) caret = child;
    }
    ASSERT_NE(caret, nullptr);
    caret->setProperty("blinkMilliseconds", 600);
    QTest::keyClick(window_.get(), '1');
    ASSERT_TRUE(WaitUntil([&] { return caret->property("blinking").toBool(); }));
    ASSERT_TRUE(WaitUntil([&] { return caret->opacity() == 0; })) << "it blinks";

    ASSERT_TRUE(WaitUntil([&] { return !caret->property("blinking").toBool(); }));
    EXPECT_EQ(caret->opacity(), 1.0) << "it rests lit";
    EXPECT_TRUE(caret->isVisible());
    // The frame that shows it lit, then nothing for twice the blink's half
    // period, in which a blinking caret would have drawn.
    QSignalSpy frames(window_.get(), &QQuickWindow::frameSwapped);
    frames.wait(300);
    frames.clear();
    EXPECT_FALSE(frames.wait(1200)) << "the window still draws while nobody types";

    QTest::keyClick(window_.get(), '2');
    EXPECT_TRUE(caret->property("blinking").toBool());
    EXPECT_EQ(field->property("text").toString(), "12");
}

}  // namespace
}  // namespace zov
