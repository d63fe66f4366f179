// "Iniciar com o sistema" through the gateway and the host's real handler,
// on a real autostart entry in the host end's folder.
#include <QSignalSpy>

#include <filesystem>
#include <fstream>

#include "startup_controller.h"
#include "tab_fixture.h"

namespace zov {
namespace {

using test::WaitUntil;
using StartupSwitchTest = test::TabTest;

TEST_F(StartupSwitchTest, TheSwitchWritesAndRemovesTheEntryAndShowsWhetherItExists) {
    StartupController tab;
    EXPECT_FALSE(tab.known()) << "unavailable until the host answers";
    tab.load();
    ASSERT_TRUE(WaitUntil([&] { return tab.known(); }));
    EXPECT_FALSE(tab.enabled());

    tab.setEnabled(true);
    EXPECT_TRUE(tab.enabled()) << "the switch follows the hand at once";
    ASSERT_TRUE(WaitUntil([&] { return host_->startup().Exists(); }));

    StartupController revisited;
    revisited.load();
    ASSERT_TRUE(WaitUntil([&] { return revisited.known(); }));
    EXPECT_TRUE(revisited.enabled());

    revisited.setEnabled(false);
    ASSERT_TRUE(WaitUntil([&] { return !host_->startup().Exists(); }));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(StartupSwitchTest, AFailedChangeIsAnnouncedAndTheSwitchShowsWhatIsInPlace) {
    std::ofstream(host_->autostartFolder()) << "a file where the folder should be";
    StartupController tab;
    tab.load();
    ASSERT_TRUE(WaitUntil([&] { return tab.known(); }));
    QSignalSpy changed(&tab, &StartupController::changed);
    tab.setEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return changed.size() == 2; }));
    EXPECT_FALSE(tab.enabled());
    EXPECT_EQ(messages_,
              QStringList{QStringLiteral("Não foi possível alterar o início com o sistema.")});
}

}  // namespace
}  // namespace zov
