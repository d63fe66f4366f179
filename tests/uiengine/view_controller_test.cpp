// The view controller running a real module plugin from a data folder, as the
// host runs the UI module.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>

#include "engine_messenger.h"
#include "method_channel.h"
#include "qt_events.h"
#include "view_controller.h"

namespace uiengine {
namespace {

using zov::test::DrainPostedEvents;
using zov::test::WaitUntil;

UiModuleDescription TestModule(QString rootComponent = QStringLiteral("Root")) {
    return UiModuleDescription{QStringLiteral(ZOV_UIENGINE_TEST_DATA_DIR),
                               QStringLiteral("ZovUiTest"),
                               std::move(rootComponent),
                               QStringLiteral("assets"),
                               {"--startup", "ação"}};
}

TEST(ViewControllerTest, CreatesTheModulesRootItemFittedToTheWindow) {
    ViewController controller(315, 465, TestModule());
    ASSERT_TRUE(controller.Create()) << controller.ErrorString().toStdString();

    ASSERT_NE(controller.engine(), nullptr);
    ASSERT_NE(controller.view(), nullptr);
    QQuickItem* root = controller.rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectName(), QStringLiteral("testRoot"));
    EXPECT_EQ(root->window(), controller.view());
    EXPECT_EQ(root->size(), QSizeF(315, 465));
    EXPECT_EQ(root->property("startArguments").toStringList(),
              (QStringList{QStringLiteral("--startup"), QStringLiteral("ação")}));
    EXPECT_EQ(root->property("assetsUrl").toUrl(),
              QUrl::fromLocalFile(QStringLiteral(ZOV_UIENGINE_TEST_DATA_DIR "/assets")));

    controller.view()->resize(400, 300);
    EXPECT_EQ(root->size(), QSizeF(400, 300));
}

TEST(ViewControllerTest, ModuleFindsItsChannelAndTalksToTheHost) {
    ViewController controller(315, 465, TestModule());
    MethodChannel host(&controller.messenger().HostSide(), "zov.softphone/sip");
    std::vector<MethodCall> hostCalls;
    host.SetMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        hostCalls.push_back(call);
        result->Success("olá, " + *call.arguments.GetIf<std::string>());
    });
    ASSERT_TRUE(controller.Create()) << controller.ErrorString().toStdString();
    EXPECT_EQ(UiMessengerForEngine(controller.engine()), &controller.messenger().UiSide());
    EXPECT_TRUE(controller.rootItem()->property("linked").toBool());

    ASSERT_TRUE(WaitUntil(
        [&] { return !controller.rootItem()->property("hostAnswer").toString().isEmpty(); }));
    EXPECT_EQ(hostCalls, (std::vector<MethodCall>{{"hello", "ui"}}));
    EXPECT_EQ(controller.rootItem()->property("hostAnswer").toString(), QStringLiteral("olá, ui"));

    std::vector<MethodReply> replies;
    const EncodableValue payload = EncodableMap{{"state", "online"}};
    host.InvokeMethod("echo", payload, [&](const MethodReply& reply) { replies.push_back(reply); });
    host.InvokeMethod("unknown", {}, [&](const MethodReply& reply) { replies.push_back(reply); });
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 2; }));
    EXPECT_EQ(replies[0], MethodReply::Success(payload));
    EXPECT_EQ(replies[1], MethodReply::NotImplemented());
}

TEST(ViewControllerTest, HiddenWindowReportsItsFirstFrameOnce) {
    ViewController controller(315, 465, TestModule());
    ASSERT_TRUE(controller.Create()) << controller.ErrorString().toStdString();
    ASSERT_FALSE(controller.view()->isExposed());
    int frames = 0;
    controller.SetNextFrameCallback([&] { ++frames; });

    controller.ForceRedraw();
    EXPECT_EQ(frames, 0) << "the callback ran inside ForceRedraw";
    ASSERT_TRUE(WaitUntil([&] { return frames == 1; }));

    controller.ForceRedraw();
    DrainPostedEvents();
    EXPECT_EQ(frames, 1);
}

TEST(ViewControllerTest, ShownWindowReportsTheNextSwappedFrameOnce) {
    ViewController controller(315, 465, TestModule());
    ASSERT_TRUE(controller.Create()) << controller.ErrorString().toStdString();
    controller.view()->show();
    ASSERT_TRUE(WaitUntil([&] { return controller.view()->isExposed(); }));
    int swaps = 0;
    QObject::connect(controller.view(), &QQuickWindow::frameSwapped, [&] { ++swaps; });
    int frames = 0;
    controller.SetNextFrameCallback([&] { ++frames; });

    controller.ForceRedraw();
    ASSERT_TRUE(WaitUntil([&] { return frames == 1; }));
    const int swapsAtCallback = swaps;
    EXPECT_GE(swapsAtCallback, 1);

    controller.ForceRedraw();
    ASSERT_TRUE(WaitUntil([&] { return swaps > swapsAtCallback; }));
    DrainPostedEvents();
    EXPECT_EQ(frames, 1);

    controller.SetNextFrameCallback([&] { frames += 10; });
    controller.ForceRedraw();
    ASSERT_TRUE(WaitUntil([&] { return frames == 11; }));
}

TEST(ViewControllerTest, ReplacedFrameCallbackNeverRuns) {
    ViewController controller(315, 465, TestModule());
    ASSERT_TRUE(controller.Create()) << controller.ErrorString().toStdString();
    bool replacedRan = false;
    bool latestRan = false;
    controller.SetNextFrameCallback([&] { replacedRan = true; });
    controller.SetNextFrameCallback([&] { latestRan = true; });
    controller.ForceRedraw();
    ASSERT_TRUE(WaitUntil([&] { return latestRan; }));
    DrainPostedEvents();
    EXPECT_FALSE(replacedRan);
}

struct BrokenModuleCase {
    const char* name;
    UiModuleDescription module;
};

class ViewControllerFailureTest : public ::testing::TestWithParam<BrokenModuleCase> {};

TEST_P(ViewControllerFailureTest, CreateFailsAndKeepsTheErrors) {
    ViewController controller(315, 465, GetParam().module);
    EXPECT_FALSE(controller.Create());
    EXPECT_FALSE(controller.errors().isEmpty());
    EXPECT_FALSE(controller.ErrorString().isEmpty());
    EXPECT_EQ(controller.engine(), nullptr);
    EXPECT_EQ(controller.view(), nullptr);
    EXPECT_EQ(controller.rootItem(), nullptr);
    // The frame machinery copes with a controller that has no window.
    controller.SetNextFrameCallback([] { FAIL() << "no window, no frame"; });
    controller.ForceRedraw();
    DrainPostedEvents();
}

UiModuleDescription WithUri(QString uri) {
    UiModuleDescription module = TestModule();
    module.moduleUri = std::move(uri);
    return module;
}

UiModuleDescription WithDataFolder(QString folder) {
    UiModuleDescription module = TestModule();
    module.dataFolder = std::move(folder);
    return module;
}

const BrokenModuleCase kBrokenModules[] = {
    {"ModuleMissing", WithUri(QStringLiteral("NoSuchModule"))},
    {"DataFolderMissing", WithDataFolder(QStringLiteral("/nonexistent/zov/data"))},
    {"DataFolderRelative", WithDataFolder(QStringLiteral("data"))},
    {"UriWithQmlInjected", WithUri(QStringLiteral("ZovUiTest\nItem {}\n//"))},
    {"RootComponentMissing", TestModule(QStringLiteral("Missing"))},
    {"RootIsNotAnItem", TestModule(QStringLiteral("NotAnItem"))},
    {"RootFailsAtCreation", TestModule(QStringLiteral("NeedsProperty"))},
};

INSTANTIATE_TEST_SUITE_P(Modules, ViewControllerFailureTest, ::testing::ValuesIn(kBrokenModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uiengine
