/*
 * Builds the program's screens through ProgramScreens over a real CoreAssembly that is not signed
 * in. The first test checks that the main screen holds its tabs, and that both ways of starting a
 * call, a recents row and the keypad, end in the call window's refusal toast with no call in the
 * call list. The second checks that the login screen takes the core's root-screen role. The
 * fixture members are declared in dependency order, so each exists before the next is built from
 * it.
 */
#include "ui/assembly/ProgramScreens.h"

#include "assembly/CoreAssembly.h"
#include "assembly/RootScreenRole.h"
#include "base/StringTable.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/MRXContactsManager.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "support/TempDataFolder.h"
#include "ui/CustomWindow.h"
#include "ui/SingleSignOn.h"
#include "ui/assembly/CallWindowParts.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/main/ViewController.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryViewController.h"
#include "ui/tabs/SettingsViewController.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The screens as the program makes them over the real core, which is not signed in: the call
// window's guarded start refuses every call with a toast saying why, so a call that shows the
// toast took that road, and one that did not (straight to the call list) shows nothing.
class ProgramScreensTest : public ::testing::Test {
protected:
    TempDataFolder dataFolder;
    CoreAssembly core;
    CallWindowParts callWindow{core, core.appState(), [] { return true; }};
    BrowserSingleSignOn singleSignOn{core.networkWrapper().restClient()};
    ProgramScreens screens{core, callWindow, singleSignOn};
    CustomWindow window;
};

TEST_F(ProgramScreensTest, EveryCallTheMainScreenStartsTakesTheCallWindowsRoad)
{
    ViewController *main = screens.makeMainScreen(&window);
    window.setRootScreen(main);
    // Setting the main screen into the window makes it the holder of the core's root-screen role.
    EXPECT_EQ(core.rootScreen().holder(), main);
    EXPECT_NE(main->findChild<SettingsViewController *>(), nullptr);
    EXPECT_NE(main->findChild<ContactsViewController *>(), nullptr);
    auto *history = main->findChild<HistoryViewController *>();
    auto *keypad = main->findChild<DialPadViewController *>();
    ASSERT_NE(history, nullptr);
    ASSERT_NE(keypad, nullptr);
    EXPECT_NE(main->findChild<MRXDialPadBaseViewController *>(), nullptr);

    // A contact is saved and the history refreshed before the cases run; the recents case selects
    // row 0.
    auto entry = std::make_shared<User>();
    entry->displayName = QStringLiteral("Bob");
    entry->extension = QStringLiteral("1002");
    core.contacts().saveContact(entry);
    history->refreshHistoryList();

    const struct {
        const char *from;
        std::function<void()> call;
    } cases[] = {
        {"recents", [&] { history->didSelectTableRow(0); }},
        {"keypad",
         [&] {
             keypad->dialTextField()->setText(QStringLiteral("1003"));
             keypad->call();
         }},
    };
    const QString refusal = StringTable::text(QStringLiteral("please_login_to_manage_calls"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        // Any earlier toast is removed and its removal awaited, so the check below only sees a
        // toast raised by this case.
        main->removeToastView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->toastView() == nullptr; }));
        c.call();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return main->toastView() && main->toastView()->message() == refusal; }, 5000));
        // A refused call must never reach the call list.
        EXPECT_TRUE(core.voipCalls().calls().isEmpty());
    }
}

TEST_F(ProgramScreensTest, TheLoginScreenTakesTheRootScreenRole)
{
    MRXLoginViewController *login = screens.makeLoginScreen();
    window.setRootScreen(login);
    login->initiateLoadingOfLoginViews();
    // The role is checked after loading starts, when the login screen is in the window.
    EXPECT_EQ(core.rootScreen().holder(), login);
}

} // namespace
