#include <QDir>
#include <QMap>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <memory>

#include "accessible_name.h"
#include "call_history.h"
#include "contact_book.h"
#include "contact_book_handle.h"
#include "engine_messenger.h"
#include "history_load.h"
#include "tab_fixture.h"

namespace zov {
namespace {

using test::accessibleName;
using test::WaitUntil;

// QML warnings of the module's own files: a binding to a missing name, a
// type error. They pass silently on screen, so the test collects them.
QStringList* moduleWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (moduleWarnings != nullptr && type != QtDebugMsg && text.contains(QLatin1String("/app/")))
        moduleWarnings->append(text);
    previousHandler(type, context, text);
}

// One page of the module in a window, on an engine whose UI messenger is the
// host end's, as the host program runs it.
class PagesQmlTest : public test::TabTest {
protected:
    void SetUp() override {
        TabTest::SetUp();
        moduleWarnings = &warnings_;
        previousHandler = qInstallMessageHandler(collectWarnings);
        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QDir::current().absoluteFilePath(QStringLiteral("data")));
        uiengine::AttachUiMessenger(engine_.get(), &host_->uiSide());
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(360, 640);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        page_.reset();
        window_.reset();
        engine_.reset();
        qInstallMessageHandler(previousHandler);
        moduleWarnings = nullptr;
        EXPECT_TRUE(warnings_.isEmpty()) << warnings_.join('\n').toStdString();
        TabTest::TearDown();
    }

    QQuickItem* open(const char* component, const QVariantMap& properties = {}) {
        QQmlComponent loader(engine_.get());
        loader.setData(QByteArray("import app\n") + component + " {}\n",
                       QUrl::fromLocalFile(QDir::current().absoluteFilePath("data/page.qml")));
        EXPECT_FALSE(loader.isError()) << loader.errorString().toStdString();
        page_.reset(qobject_cast<QQuickItem*>(loader.createWithInitialProperties(properties)));
        EXPECT_NE(page_, nullptr) << loader.errorString().toStdString();
        if (!page_) return nullptr;
        page_->setParentItem(window_->contentItem());
        page_->setSize(window_->size());
        return page_.get();
    }

    // Views' delegates are items without an object parent, so the search
    // follows the item tree.
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findIn(child, name)) return found;
        }
        return nullptr;
    }
    QQuickItem* find(const char* name) const {
        return page_ ? findIn(page_.get(), QString::fromLatin1(name)) : nullptr;
    }

    void type(const char* text) {
        for (; *text != '\0'; ++text) QTest::keyClick(window_.get(), *text);
    }

    // The shown call buttons under `item`, by their accessible names.
    static void collectCallButtons(QQuickItem* item, QMap<QString, QQuickItem*>& buttons) {
        if (item->objectName() == QLatin1String("callRowButton") && item->isVisible()) {
            buttons.insert(accessibleName(item), item);
        }
        for (QQuickItem* child : item->childItems()) collectCallButtons(child, buttons);
    }

    QPoint centreOf(const QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    QStringList warnings_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> page_;
};

TEST_F(PagesQmlTest, DraggingASliderToTheFarLeftSendsMinusThirtyOnceWhenReleased) {
    QQuickItem* page = open("Settings");
    ASSERT_NE(page, nullptr);
    const auto started = test::await(gateway().initialize());
    ASSERT_TRUE(started && started->ok());
    auto* slider = find("microphoneSlider");
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return slider->isVisible() && slider->width() > 0; }));
    auto* level = find("microphoneLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->property("text").toString(), "0 dB");
    EXPECT_TRUE(find("versionLine")->isVisible());

    auto* handle = slider->property("handle").value<QQuickItem*>();
    ASSERT_NE(handle, nullptr);
    QPoint at = centreOf(handle);
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, at);
    const auto left = [slider] { return slider->mapToScene(QPointF(0, 0)).toPoint().x() - 20; };
    while (at.x() > left()) {
        at.rx() -= 15;
        QTest::mouseMove(window_.get(), at);
    }
    EXPECT_EQ(level->property("text").toString(), "-30 dB") << "the level follows the thumb";
    EXPECT_EQ(std::count_if(host_->received().begin(), host_->received().end(),
                            [](const auto& call) { return call.method == "microphoneGain"; }),
              0)
        << "nothing is sent while dragging";
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at);

    ASSERT_TRUE(WaitUntil([] { return zov_sip_audio_gain(true) == -30.0; }));
    test::DrainPostedEvents();
    std::vector<uiengine::MethodCall> sent;
    for (const auto& call : host_->received()) {
        if (call.method == "microphoneGain") sent.push_back(call);
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments, uiengine::EncodableValue(-30.0));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(PagesQmlTest, DraggingASliderToTheFarRightSendsTheHighestLevel) {
    ASSERT_NE(open("Settings"), nullptr);
    const auto started = test::await(gateway().initialize());
    ASSERT_TRUE(started && started->ok());
    auto* slider = find("speakerSlider");
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return slider->isVisible() && slider->width() > 0; }));

    auto* handle = slider->property("handle").value<QQuickItem*>();
    ASSERT_NE(handle, nullptr);
    QPoint at = centreOf(handle);
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, at);
    // Past the slider's far end as it is at each step: on a loaded machine the
    // page may still be settling its width while the drag starts.
    const auto right = [slider] {
        return slider->mapToScene(QPointF(slider->width(), 0)).toPoint().x() + 20;
    };
    while (at.x() < right()) {
        at.rx() += 15;
        QTest::mouseMove(window_.get(), at);
    }
    EXPECT_EQ(find("speakerLevel")->property("text").toString(), "+6 dB");
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitUntil([] { return zov_sip_audio_gain(false) == 6.0; }));
}

TEST_F(PagesQmlTest, TheStartupSwitchShowsAndChangesTheAutostartEntry) {
    ASSERT_TRUE(host_->startup().Set(true));
    QQuickItem* page = open("Settings");
    ASSERT_NE(page, nullptr);
    auto* toggle = find("startupSwitch");
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return toggle->isEnabled() && toggle->width() > 0; }));
    EXPECT_TRUE(toggle->property("checked").toBool());

    for (const bool expected : {false, true}) {
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centreOf(toggle));
        ASSERT_TRUE(WaitUntil([&] { return host_->startup().Exists() == expected; }));
        EXPECT_EQ(toggle->property("checked").toBool(), expected);
    }
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(PagesQmlTest, TappingAContactHandsItsNumberOn) {
    ContactBook writer(QStringLiteral("1001"));
    ASSERT_TRUE(test::await(writer.save(std::nullopt, "Ana", "1002"))->ok());
    QObject home;
    ContactBookHandle handle(QStringLiteral("1001"), &home);
    QQuickItem* page = open("ContactsPage", {{"contactBook", QVariant::fromValue(&handle)}});
    ASSERT_NE(page, nullptr);
    QSignalSpy selected(page, SIGNAL(numberSelected(QString)));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (row = find("contactRow")) && row->width() > 0; }));

    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centreOf(row) - QPoint(60, 0));
    ASSERT_TRUE(WaitUntil([&] { return !selected.isEmpty(); }));
    EXPECT_EQ(selected[0][0].toString(), "1002");
    EXPECT_EQ(find("contactMenuButton")->property("enabled"), true);
}

TEST_F(PagesQmlTest, ARowsCallButtonAsksToCallItsNumber) {
    ContactBook writer(QStringLiteral("1001"));
    ASSERT_TRUE(test::await(writer.save(std::nullopt, "Ana", "1002"))->ok());
    QObject home;
    ContactBookHandle handle(QStringLiteral("1001"), &home);
    QQuickItem* page = open("ContactsPage", {{"contactBook", QVariant::fromValue(&handle)}});
    ASSERT_NE(page, nullptr);
    QSignalSpy called(page, SIGNAL(callRequested(QString)));
    QSignalSpy selected(page, SIGNAL(numberSelected(QString)));
    QQuickItem* button = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (button = find("callRowButton")) && button->width() > 0; }));
    EXPECT_EQ(accessibleName(button), "Ligar para Ana");
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centreOf(button));
    ASSERT_TRUE(WaitUntil([&] { return !called.isEmpty(); }));
    EXPECT_EQ(called[0][0].toString(), "1002");
    EXPECT_TRUE(selected.isEmpty()) << "the button is not the row";

    // A history row calls back its number, named by the contact when it is one.
    handle.publish({Contact{"a", "Ana", "1002"}});
    ASSERT_TRUE(test::await(CallHistory(QStringLiteral("1001"))
                                .add(CallRecord{"1003", true, false, QDateTime::currentDateTime(),
                                                std::chrono::seconds(0)}))
                    ->ok());
    ASSERT_TRUE(test::await(CallHistory(QStringLiteral("1001"))
                                .add(CallRecord{"1002", true, true, QDateTime::currentDateTime(),
                                                std::chrono::seconds(4)}))
                    ->ok());
    auto* load = new HistoryLoad(CallHistory(QStringLiteral("1001")).load(), &home);
    page = open("History", {{"historyLoad", QVariant::fromValue(load)},
                            {"contactBook", QVariant::fromValue(&handle)}});
    ASSERT_NE(page, nullptr);
    QSignalSpy calledBack(page, SIGNAL(callRequested(QString)));
    QMap<QString, QQuickItem*> buttons;
    ASSERT_TRUE(WaitUntil([&] {
        buttons.clear();
        collectCallButtons(page, buttons);
        return buttons.size() == 2;
    }));
    EXPECT_EQ(buttons.keys(), (QStringList{"Ligar para 1003", "Ligar para Ana"}));
    button = buttons.value("Ligar para Ana");
    ASSERT_TRUE(WaitUntil([&] { return button && button->width() > 0; }));
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centreOf(button));
    ASSERT_TRUE(WaitUntil([&] { return !calledBack.isEmpty(); }));
    EXPECT_EQ(calledBack[0][0].toString(), "1002");
}

TEST_F(PagesQmlTest, TheFormSavesWhatWasTypedAndDeletingAsksFirst) {
    QObject home;
    ContactBookHandle handle(QStringLiteral("1001"), &home);
    QQuickItem* page = open("ContactsPage", {{"contactBook", QVariant::fromValue(&handle)}});
    ASSERT_NE(page, nullptr);
    auto* form = page->findChild<QObject*>(QStringLiteral("contactForm"));
    ASSERT_NE(form, nullptr);

    auto* add = find("addContactButton");
    ASSERT_TRUE(WaitUntil([&] { return add->width() > 0; }));
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centreOf(add));
    ASSERT_TRUE(WaitUntil([&] { return form->property("opened").toBool(); }));
    EXPECT_EQ(form->property("title"), "Adicionar contato");

    // The name field has the focus; Enter goes on to the number, where
    // letters are dropped, and Enter there saves.
    type("  Ana  ");
    QTest::keyClick(window_.get(), Qt::Key_Return);
    type("10a2");
    QTest::keyClick(window_.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !form->property("visible").toBool(); }));

    ContactBook reader(QStringLiteral("1001"));
    QList<Contact> saved;
    ASSERT_TRUE(WaitUntil([&] {
        const auto loaded = test::await(reader.load());
        saved = loaded && loaded->ok() ? loaded->value() : QList<Contact>();
        return !saved.isEmpty();
    }));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, "Ana");
    EXPECT_EQ(saved[0].number, "102");

    auto* confirmation = page->findChild<QObject*>(QStringLiteral("deleteDialog"));
    ASSERT_NE(confirmation, nullptr);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (row = find("contactRow")) && row->width() > 0; }));
    QMetaObject::invokeMethod(page, "remove", Q_ARG(QVariant, row->property("modelData")));
    ASSERT_TRUE(WaitUntil([&] { return confirmation->property("opened").toBool(); }));
    // The answer that deletes is filled in the danger colour, not the brand's.
    auto* confirm = confirmation->findChild<QQuickItem*>(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    auto* fill = confirm->property("background").value<QQuickItem*>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->property("color").value<QColor>(), QColor(QStringLiteral("#B3261E")));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !confirmation->property("visible").toBool(); }));
    test::DrainPostedEvents();
    EXPECT_EQ(test::await(reader.load())->value().size(), 1) << "dismissing deletes nothing";
}

TEST_F(PagesQmlTest, HistoryPageListsALoadedCall) {
    QObject home;
    QPromise<CallHistoryResult> promise;
    promise.start();
    auto* load = new HistoryLoad(promise.future(), &home);
    QQuickItem* page = open("History", {{"historyLoad", QVariant::fromValue(load)}});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(find("historySpinner")->isVisible());
    promise.addResult(QList<CallRecord>{
        CallRecord{"1002", true, false, QDateTime::currentDateTime(), std::chrono::seconds(0)}});
    promise.finish();
    auto* list = find("historyList");
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
    EXPECT_FALSE(find("historySpinner")->isVisible());
    EXPECT_EQ(list->property("count"), 1);
}

// What is typed in a tab's search field narrows its list at once, and a
// search that keeps nothing says so in the list's place.
TEST_F(PagesQmlTest, TypingInATabsSearchFieldNarrowsItsList) {
    ContactBook writer(QStringLiteral("1001"));
    ASSERT_TRUE(test::await(writer.save(std::nullopt, "João", "1002"))->ok());
    const auto saved = test::await(writer.save(std::nullopt, "Ana", "+551134567890"));
    ASSERT_TRUE(saved && saved->ok());
    QObject home;
    ContactBookHandle handle(QStringLiteral("1001"), &home);
    // The history names its numbers from the book the contacts tab read.
    handle.publish(saved->value());
    const QDateTime now = QDateTime::currentDateTime();
    QPromise<CallHistoryResult> promise;
    promise.start();
    promise.addResult(QList<CallRecord>{CallRecord{"1002", true, true, now, {}},
                                        CallRecord{"+551134567890", false, true, now, {}},
                                        CallRecord{"1003", false, false, now, {}}});
    promise.finish();
    const struct {
        const char* page;
        const char* field;
        const char* name;
        const char* list;
        const char* message;
        int all;
    } tabs[] = {
        {"ContactsPage", "contactsSearchField", "Buscar contatos", "contactsList",
         "contactsMessage", 2},
        {"History", "historySearchField", "Buscar no histórico", "historyList", "historyMessage",
         3},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.page);
        QVariantMap properties{{"contactBook", QVariant::fromValue(&handle)}};
        if (tab.page == std::string("History")) {
            properties.insert("historyLoad",
                              QVariant::fromValue(new HistoryLoad(promise.future(), &home)));
        }
        ASSERT_NE(open(tab.page, properties), nullptr);
        QQuickItem* list = find(tab.list);
        QQuickItem* field = find(tab.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(accessibleName(field), QString::fromUtf8(tab.name));
        EXPECT_EQ(field->property("placeholderText").toString(), "Buscar");
        ASSERT_TRUE(WaitUntil([&] { return list->property("count") == tab.all; }));

        field->forceActiveFocus();
        type("JOAO");
        EXPECT_EQ(list->property("count"), 1);
        for (int i = 0; i < 4; ++i) QTest::keyClick(window_.get(), Qt::Key_Backspace);
        type("113456");
        EXPECT_EQ(list->property("count"), 1);
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(find(tab.message)->isVisible());

        type("0");
        EXPECT_FALSE(list->isVisible());
        ASSERT_TRUE(find(tab.message)->isVisible());
        EXPECT_EQ(find(tab.message)->property("text").toString(), "Nenhum resultado");

        field->setProperty("text", QString());
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->property("count"), tab.all);
    }
}

// Every item named `name` under `item`, in the tree's order.
void findAllIn(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    if (item->objectName() == name) found << item;
    for (QQuickItem* child : item->childItems()) findAllIn(child, name, found);
}

QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

TEST_F(PagesQmlTest, AHistoryRowShowsALongNumberWholeBesideItsCallButton) {
    // The real content area's width, as the window manager leaves it.
    window_->resize(313, 440);
    const QString number = QStringLiteral("+55113456789012");
    QObject home;
    QPromise<CallHistoryResult> promise;
    promise.start();
    promise.addResult(QList<CallRecord>{
        CallRecord{number, true, false, QDateTime::currentDateTime(), std::chrono::seconds(0)},
        CallRecord{number, false, true, QDateTime::currentDateTime(), std::chrono::seconds(9)}});
    promise.finish();
    QQuickItem* page =
        open("History",
             {{"historyLoad", QVariant::fromValue(new HistoryLoad(promise.future(), &home))}});
    ASSERT_NE(page, nullptr);
    QList<QQuickItem*> peers, statuses, buttons;
    ASSERT_TRUE(WaitUntil([&] {
        peers.clear();
        findAllIn(page, QStringLiteral("peer"), peers);
        return peers.size() == 2 && peers[0]->width() > 0 && peers[1]->width() > 0;
    }));
    findAllIn(page, QStringLiteral("status"), statuses);
    findAllIn(page, QStringLiteral("callRowButton"), buttons);
    ASSERT_EQ(statuses.size(), 2);
    ASSERT_EQ(buttons.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString status = statuses[i]->property("text").toString();
        SCOPED_TRACE(status.toStdString());
        EXPECT_EQ(peers[i]->property("text").toString(), number);
        EXPECT_FALSE(peers[i]->property("truncated").toBool()) << "the number is whole";
        EXPECT_FALSE(statuses[i]->property("truncated").toBool()) << "and so is the status";
        const QRectF peer = sceneRect(peers[i]);
        const QRectF shown = sceneRect(statuses[i]);
        const QRectF button = sceneRect(buttons[i]);
        EXPECT_FALSE(peer.intersects(shown));
        EXPECT_LE(qMax(peer.right(), shown.right()), button.left());
        EXPECT_LE(button.right(), 313);
    }
    // The longer status gives way: it goes under the number.
    EXPECT_GT(sceneRect(statuses[0]).top(), sceneRect(peers[0]).top());
}

// The module's buttons by the text they show, which is also the name a
// screen reader gives them.
QQuickItem* findButton(QQuickItem* item, const QString& text) {
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findButton(child, text)) return found;
    }
    return nullptr;
}

TEST_F(PagesQmlTest, TheCallPanelDrawsEachButtonWithItsEmphasis) {
    ASSERT_NE(open("Dialer"), nullptr);
    const auto started = test::await(gateway().initialize());
    ASSERT_TRUE(started && started->ok());
    // Filled: in the brand colour; pill: with a background at all.
    struct Look {
        const char* text;
        bool filled;
        bool pill;
    };
    const struct {
        const char* state;
        std::vector<Look> buttons;
    } cases[] = {
        {"incoming", {{"Atender", true, true}, {"Encerrar", false, false}}},
        {"connected", {{"Colocar em espera", false, true}, {"Encerrar", false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(host_->sendEvent("callState",
                                   uiengine::EncodableMap{{"state", c.state}, {"peer", "1002"}}),
                  uiengine::MethodReply::Success());
        ASSERT_TRUE(WaitUntil([&] { return findButton(page_.get(), c.buttons[0].text); }));
        // The previous state's buttons are gone before any is looked up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const Look& look : c.buttons) {
            SCOPED_TRACE(look.text);
            QQuickItem* button = findButton(page_.get(), look.text);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->property("highlighted").toBool(), look.filled);
            auto* background = button->property("background").value<QQuickItem*>();
            ASSERT_NE(background, nullptr);
            EXPECT_EQ(background->isVisible(), look.pill);
        }
    }
}

// Text from outside: a caller's user part, a history line, a contact, a sound
// device's name. Drawn as markup it would restyle the screen, break the
// ellipsis and fetch the image (from a loopback port that discards it).
const QString kMarkup =
    QStringLiteral("<font size=7>Zé</font><img src=\"http://127.0.0.1:9/x.png\">");

bool isA(const QMetaObject* meta, const char* className) {
    for (; meta != nullptr; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0) return true;
    }
    return false;
}

// How many text items in the tree (popups included, while open) hold
// `literal`; those that would draw it as markup are added to `rich`.
// A non-visual object (a popup) declared inside some item of the tree.
QObject* findObjectIn(QQuickItem* item, const QString& name) {
    if (QObject* found = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return found;
    for (QQuickItem* child : item->childItems()) {
        if (QObject* found = findObjectIn(child, name)) return found;
    }
    return nullptr;
}

int countShowing(QQuickItem* item, const QString& literal, QStringList& rich) {
    int shown = 0;
    const QMetaObject* meta = item->metaObject();
    if (isA(meta, "QQuickText") || isA(meta, "QQuickTextEdit")) {
        const QString text = item->property("text").toString();
        if (text.contains(literal)) {
            ++shown;
            // Text.AutoText decides by Qt::mightBeRichText.
            const int format = item->property("textFormat").toInt();
            const bool plain =
                format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text));
            if (!plain) rich << QStringLiteral("%1 %2").arg(meta->className(), text);
        }
    }
    for (QQuickItem* child : item->childItems()) shown += countShowing(child, literal, rich);
    return shown;
}

TEST_F(PagesQmlTest, OutsideTextsAreShownAsTheirLiteralCharacters) {
    // Waits until at least `count` items show the text, then expects every
    // one of them to draw it literally.
    const auto expectShownLiterally = [&](const QString& literal, int count, const char* where) {
        QStringList rich;
        const bool seen = WaitUntil([&] {
            rich.clear();
            return countShowing(window_->contentItem(), literal, rich) >= count;
        });
        EXPECT_TRUE(seen) << where << ": not shown";
        EXPECT_EQ(rich, QStringList()) << where;
    };
    const auto openPopup = [&](QObject* popup) {
        ASSERT_NE(popup, nullptr);
        QMetaObject::invokeMethod(popup, "open");
        ASSERT_TRUE(WaitUntil([&] { return popup->property("opened").toBool(); }));
    };

    // The caller of an incoming call, as the host's pump reports it.
    ASSERT_NE(open("Dialer"), nullptr);
    // The gateway takes the host's events once it has asked for the engine.
    const auto started = test::await(gateway().initialize());
    ASSERT_TRUE(started && started->ok());
    ASSERT_EQ(
        host_->sendEvent("callState", uiengine::EncodableMap{{"state", "incoming"},
                                                             {"peer", kMarkup.toStdString()}}),
        uiengine::MethodReply::Success());
    expectShownLiterally(kMarkup, 1, "call panel");

    // A history line.
    CallHistory history(QStringLiteral("1001"));
    ASSERT_TRUE(
        test::await(history.add(CallRecord{kMarkup, true, true, QDateTime::currentDateTime(),
                                           std::chrono::seconds(3)}))
            ->ok());
    QObject home;
    auto* load = new HistoryLoad(history.load(), &home);
    ASSERT_NE(open("History", {{"historyLoad", QVariant::fromValue(load)}}), nullptr);
    expectShownLiterally(kMarkup, 1, "history");

    // A contact whose name and number hold markup, the tip of its menu and
    // the question before deleting it.
    ContactBook book(QStringLiteral("1001"));
    const QString number = QStringLiteral("<b>1002</b>");
    ASSERT_TRUE(QDir().mkpath(ContactBook::defaultDirectory()));
    QFile file(book.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id":"x","name":")" + kMarkup.toUtf8().replace('"', "\\\"") +
               R"(","number":")" + number.toUtf8() + R"("}])");
    file.close();
    ContactBookHandle handle(QStringLiteral("1001"), &home);
    QQuickItem* page = open("ContactsPage", {{"contactBook", QVariant::fromValue(&handle)}});
    ASSERT_NE(page, nullptr);
    expectShownLiterally(kMarkup, 1, "contact name");
    expectShownLiterally(number, 1, "contact number");
    openPopup(findObjectIn(page, QStringLiteral("contactMenuTip")));
    expectShownLiterally("Opções de " + kMarkup, 1, "menu tip");
    QQuickItem* row = find("contactRow");
    ASSERT_NE(row, nullptr);
    QObject* question = page->findChild<QObject*>(QStringLiteral("deleteDialog"));
    QMetaObject::invokeMethod(page, "remove", Q_ARG(QVariant, row->property("modelData")));
    ASSERT_TRUE(WaitUntil([&] { return question->property("opened").toBool(); }));
    expectShownLiterally(kMarkup, 3, "name, tip and delete question");
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !question->property("visible").toBool(); }));

    // Device names as the sound system gives them.
    const QString speaker = QStringLiteral("<i>Alto-falante</i> & <u>HDMI</u>");
    host_->answerWith(uiengine::MethodReply::Success(uiengine::EncodableMap{
        {"microphone", kMarkup.toStdString()},
        {"speaker", speaker.toStdString()},
        {"microphoneGain", 0.0},
        {"speakerGain", 0.0},
        {"version", "0.2.7+9 (build 9)"},
        // The same reply answers the device listing.
        {"microphones", uiengine::EncodableList{uiengine::EncodableMap{
                            {"id", "m"}, {"name", kMarkup.toStdString()}}}},
        {"microphoneDevice", "m"},
    }));
    page = open("Settings");
    ASSERT_NE(page, nullptr);
    expectShownLiterally(kMarkup, 1, "microphone");
    expectShownLiterally(speaker, 1, "speaker");
    openPopup(findObjectIn(page, QStringLiteral("microphoneNameTip")));
    openPopup(findObjectIn(page, QStringLiteral("speakerNameTip")));
    expectShownLiterally(kMarkup, 2, "microphone and its tip");
    expectShownLiterally(speaker, 2, "speaker and its tip");
    QQuickItem* list = find("microphoneDeviceList");
    ASSERT_NE(list, nullptr);
    openPopup(list->property("popup").value<QObject*>());
    expectShownLiterally(kMarkup, 3, "microphone, its list and the list's entry");
}

}  // namespace
}  // namespace zov
