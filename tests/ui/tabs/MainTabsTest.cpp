#include "ShellTestBench.h"
#include "TabsFixture.h"

#include "base/StringTable.h"
#include "services/MRXLogManager.h"
#include "ui/AppDelegate.h"
#include "ui/CustomWindow.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/main/ProfileHeader.h"
#include "ui/main/ViewController.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryViewController.h"
#include "ui/tabs/SettingsViewController.h"

#include <QPushButton>

namespace {

// The program's window with the tabs in its tab strip: signed in from the login window, signed out
// from the settings tab, which brings the login window back.
class MainTabsTest : public ShellTestBench {
protected:
    void SetUp() override
    {
        ShellTestBench::SetUp();
        logs_ = std::make_unique<MRXLogManager>();
        AppDelegate::Services services;
        services.connectionManager = connection_.get();
        services.logManager = logs_.get();
        services.unregistrationWait = std::chrono::milliseconds(10);
        delegate_ = std::make_unique<AppDelegate>(environment(), services);
        delegate_->applicationDidFinishLaunching();
    }

    std::unique_ptr<MRXLogManager> logs_;
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(MainTabsTest, TheSettingsTabOfTheMainWindowSignsOut)
{
    CustomWindow *window = delegate_->window();
    auto *loginScreen = qobject_cast<MRXLoginViewController *>(window->rootScreen());
    ASSERT_NE(loginScreen, nullptr);
    login_->signInWithUserEmail(kEmail, kPassword, accountText(), false, loginScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sip_.listener != nullptr; }, 10000));
    sip_.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ViewController *>(window->rootScreen()) != nullptr; }, 5000));
    auto *mainScreen = qobject_cast<ViewController *>(window->rootScreen());
    EXPECT_NE(mainScreen->findChild<ContactsViewController *>(), nullptr);
    EXPECT_NE(mainScreen->findChild<HistoryViewController *>(), nullptr);
    auto *settings = mainScreen->findChild<SettingsViewController *>();
    ASSERT_NE(settings, nullptr);

    QTest::mouseClick(mainScreen->tabButton(ViewController::SettingsTab), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 10000));
    EXPECT_EQ(settings->loginButton()->text(), StringTable::text("Sign Out"));
    screenshot(*window, QStringLiteral("main_window_settings_tab"));
    QTest::mouseClick(mainScreen->tabButton(ViewController::ContactsTab), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->isVisible(); }, 10000));
    screenshot(*window, QStringLiteral("main_window_contacts_tab"));
    QTest::mouseClick(mainScreen->tabButton(ViewController::SettingsTab), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 10000));

    QTest::mouseClick(settings->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sip_.unregistrations == 1; }, 10000));
    sip_.listener->sipDidSuccessfulyUnRegister();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return mainScreen->header()->name() == StringTable::text(QStringLiteral("logged_out")); }, 5000))
        << "a sign-out from the tab leaves the main window with the signed-out header: "
        << mainScreen->header()->name().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->rootScreen(), mainScreen);
    EXPECT_EQ(settings->loginButton()->text(), StringTable::text("Sign In"));
}

} // namespace
