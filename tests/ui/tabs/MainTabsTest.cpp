#include "ShellTestBench.h"
#include "TabsFixture.h"

#include "base/StringTable.h"
#include "services/MRXContactsManager.h"
#include "services/MRXLogManager.h"
#include "ui/AppDelegate.h"
#include "ui/CustomWindow.h"
#include "ui/controls/AccessibleControls.h"
#include "ui/controls/EnterPressesButtons.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/main/ViewController.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryViewController.h"
#include "ui/tabs/SettingsViewController.h"

#include <QApplication>
#include <QPushButton>

namespace {

// The program's window with the tabs in its tab strip: signed in from the login window, signed out
// from the settings tab, which brings the login window back.
class MainTabsTest : public ShellTestBench {
protected:
    void SetUp() override
    {
        ShellTestBench::SetUp();
        // As the program does before it makes any window.
        AccessibleControls::install();
        EnterPressesButtons::install();
        logs_ = std::make_unique<MRXLogManager>();
        AppDelegate::Services services;
        services.connectionManager = connection_.get();
        services.logManager = logs_.get();
        services.unregistrationWait = std::chrono::milliseconds(10);
        delegate_ = std::make_unique<AppDelegate>(environment(), services);
        delegate_->applicationDidFinishLaunching();
    }

    // Signs in from the login window the program starts with; the main window that replaces it.
    ViewController *signInFromTheLoginWindow()
    {
        CustomWindow *window = delegate_->window();
        auto *loginScreen = qobject_cast<MRXLoginViewController *>(window->rootScreen());
        if (!loginScreen)
            return nullptr;
        login_->signInWithUserEmail(kEmail, kPassword, accountText(), false, loginScreen);
        if (!QTest::qWaitFor([&] { return sip_.listener != nullptr; }, 10000))
            return nullptr;
        sip_.listener->sipDidSuccessfulyRegister();
        QTest::qWaitFor([&] { return qobject_cast<ViewController *>(window->rootScreen()) != nullptr; }, 5000);
        return qobject_cast<ViewController *>(window->rootScreen());
    }

    std::unique_ptr<MRXLogManager> logs_;
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(MainTabsTest, TheSettingsTabOfTheMainWindowSignsOut)
{
    CustomWindow *window = delegate_->window();
    ViewController *mainScreen = signInFromTheLoginWindow();
    ASSERT_NE(mainScreen, nullptr);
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
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<MRXLoginViewController *>(window->rootScreen()) != nullptr; }, 5000))
        << "a user sign-out from the tab brings the login window back";
}

TEST_F(MainTabsTest, AfterSignInTheListHasTheFocusAndTabFollowsTheWindowDownToTheTabStrip)
{
    CustomWindow *window = delegate_->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // No window manager runs on the test's display: the window takes the keyboard itself.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ViewController *mainScreen = signInFromTheLoginWindow();
    ASSERT_NE(mainScreen, nullptr);
    auto *contacts = mainScreen->findChild<ContactsViewController *>();
    ASSERT_NE(contacts, nullptr);
    // The list, or the chosen filter while the list is empty.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QWidget *first = contacts->listView()->isVisible() ? static_cast<QWidget *>(contacts->listView())
                                                           : contacts->filterButton(MRXContactsManager::AllContacts);
        return QApplication::focusWidget() == first;
    })) << "the tab's first useful control, not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");

    // Tab from the list reaches the tab strip in its order, left to right.
    QList<QWidget *> strip;
    for (int tab = 0; tab < ViewController::kTabCount; ++tab)
        strip << mainScreen->tabButton(tab);
    strip << mainScreen->voicemailTabButton();
    QList<QWidget *> walk;
    for (int press = 0; press < 12 && walk.size() < strip.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (strip.contains(QApplication::focusWidget()))
            walk << QApplication::focusWidget();
    }
    EXPECT_EQ(walk, strip);

    // Enter on a focused tab chooses it, as Space and a click do.
    mainScreen->tabButton(ViewController::RecentsTab)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(mainScreen->selectedTab(), ViewController::RecentsTab);
}

} // namespace
