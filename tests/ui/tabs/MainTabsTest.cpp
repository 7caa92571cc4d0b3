/*
 * Drives the whole program window over the rig's fake connection. SetUp installs the
 * application-wide control behaviours, builds the shell rig and the app delegate, and finishes
 * launching, which leaves the login screen as the window's root. signInFromTheLoginWindow signs
 * in, waits for the SIP listener, reports a successful registration, and waits for the main screen
 * to become root; each test calls it before touching the main screen. The tests switch tabs and
 * sign out from settings, walk keyboard focus through the tab strip, and serve hostile directory
 * names from the fake server to check that each one shows as written within the window.
 */
#include "ShellTestBench.h"
#include "TabsFixture.h"

#include "base/StringTable.h"
#include "base/StringUtilities.h"
#include "services/MRXContactsManager.h"
#include "support/HostileNames.h"
#include "support/windows/ShellRig.h"
#include "ui/AccessibleControls.h"
#include "ui/AppDelegate.h"
#include "ui/CustomWindow.h"
#include "ui/controls/EnterPressesButtons.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/main/ProfileHeader.h"
#include "ui/main/ViewController.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryViewController.h"
#include "ui/tabs/MRXCustomContactTableViewCell.h"
#include "ui/tabs/SettingsViewController.h"

#include <QApplication>
#include <QJsonArray>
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
        // The environment is read each time the rig calls the lambda, not once when the rig is
        // built.
        shell_ = std::make_unique<ShellRig>([this] { return environment(); }, wrapper_.restClient());
        delegate_ = std::make_unique<AppDelegate>(shell_->services(*rig_.connection));
        // Launching comes last, after the installs and the services exist, because it makes the
        // window.
        delegate_->applicationDidFinishLaunching();
    }

    // Signs in from the login window; the main screen replaces it.
    void signInFromTheLoginWindow(ViewController *&mainScreen)
    {
        CustomWindow *window = delegate_->window();
        auto *loginScreen = qobject_cast<MRXLoginViewController *>(window->rootScreen());
        ASSERT_NE(loginScreen, nullptr);
        rig_.login->signInWithUserEmail(kEmail, kPassword, accountText(), false, loginScreen);
        // Signing in reaches SIP registration asynchronously, and the rig's listener is set only
        // then, so the helper waits up to 10 s before the registration can be reported.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        // The fake SIP layer's success report is what lets the sign-in finish and bring up the
        // main screen.
        rig_.sip.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return qobject_cast<ViewController *>(window->rootScreen()) != nullptr; }, 5000));
        // An ASSERT inside this helper returns only from the helper, with mainScreen still null,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        mainScreen = qobject_cast<ViewController *>(window->rootScreen());
    }

    std::unique_ptr<ShellRig> shell_;
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(MainTabsTest, TheSettingsTabOfTheMainWindowSignsOut)
{
    CustomWindow *window = delegate_->window();
    ViewController *mainScreen = nullptr;
    // Stops the test here if the sign-in helper failed, rather than dereferencing a null main
    // screen.
    ASSERT_NO_FATAL_FAILURE(signInFromTheLoginWindow(mainScreen));
    // The main screen holds the contacts, history and settings tabs as its children.
    EXPECT_NE(mainScreen->findChild<ContactsViewController *>(), nullptr);
    EXPECT_NE(mainScreen->findChild<HistoryViewController *>(), nullptr);
    auto *settings = mainScreen->findChild<SettingsViewController *>();
    ASSERT_NE(settings, nullptr);

    // The signed-in header comes with the contacts tab: the screen has settled once it shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainScreen->header()->name() == rig_.app->loggedInUser()->displayName; }));
    QTest::mouseClick(mainScreen->tabButton(ViewController::SettingsTab), Qt::LeftButton);
    // The settings widget's visibility is used as the sign that the tab switch has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 10000));
    EXPECT_EQ(settings->loginButton()->text(), StringTable::text("Sign Out"));
    screenshot(*window, QStringLiteral("main_window_settings_tab"));
    EXPECT_EQ(mainScreen->selectedTab(), ViewController::SettingsTab) << "the shot shows the settings tab";
    // Switching to contacts and back checks both directions of the tab change, with a screenshot
    // of each state.
    QTest::mouseClick(mainScreen->tabButton(ViewController::ContactsTab), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->isVisible(); }, 10000));
    screenshot(*window, QStringLiteral("main_window_contacts_tab"));
    EXPECT_EQ(mainScreen->selectedTab(), ViewController::ContactsTab) << "the shot shows the contacts tab";
    QTest::mouseClick(mainScreen->tabButton(ViewController::SettingsTab), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 10000));

    // The sign-out must unregister exactly once before the fake SIP layer reports that it
    // succeeded.
    QTest::mouseClick(settings->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return mainScreen->header()->name() == StringTable::text(QStringLiteral("logged_out")); }, 5000))
        << "a sign-out from the tab leaves the main window with the signed-out header: "
        << mainScreen->header()->name().toStdString();
    // Lets any queued work from the sign-out run before checking that the main screen is still the
    // window's root.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->rootScreen(), mainScreen);
    // Once signed out, the same button offers to sign in again.
    EXPECT_EQ(settings->loginButton()->text(), StringTable::text("Sign In"));
}

TEST_F(MainTabsTest, AfterSignInTheListHasTheFocusAndTabFollowsTheWindowDownToTheTabStrip)
{
    CustomWindow *window = delegate_->window();
    // The window must be shown, exposed and active before sign-in so that focus changes are real
    // and can be checked.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // No window manager runs on the test's display: the window takes the keyboard itself.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ViewController *mainScreen = nullptr;
    ASSERT_NO_FATAL_FAILURE(signInFromTheLoginWindow(mainScreen));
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
    // The expected order is every tab button by index, then the voicemail tab button last.
    for (int tab = 0; tab < ViewController::kTabCount; ++tab)
        strip << mainScreen->tabButton(tab);
    strip << mainScreen->voicemailTabButton();
    QList<QWidget *> walk;
    // Presses Tab at most 12 times and records only presses that land on a strip button. walk
    // equals strip only if the buttons are reached in order with none repeated.
    for (int press = 0; press < 12 && walk.size() < strip.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (strip.contains(QApplication::focusWidget()))
            walk << QApplication::focusWidget();
    }
    EXPECT_EQ(walk, strip);

    // Enter on a focused tab chooses it, as Space and a click do.
    mainScreen->tabButton(ViewController::RecentsTab)->setFocus();
    // Return selects the focused tab because SetUp installed the Enter-presses-buttons behaviour.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(mainScreen->selectedTab(), ViewController::RecentsTab);
}

// The directory the fake Kazoo server answers holds hostile names: the contacts tab of the signed-in
// window shows each as written in its expanded row, within the window.
TEST_F(MainTabsTest, HostileDirectoryNamesShowAsWrittenInTheContactsTab)
{
    QJsonArray users;
    int index = 0;
    // Each name becomes one directory user with id hostile1, hostile2 and so on. The braced
    // initialisers are evaluated left to right, so the email and the presence id (3001, 3002, ...)
    // see the value that the id has already incremented.
    for (const HostileName &name : hostileNames())
        users.append(QJsonObject{{"id", QStringLiteral("hostile%1").arg(++index)},
                                 {"first_name", name.text},
                                 {"last_name", "Dir"},
                                 {"email", QStringLiteral("h%1@example.test").arg(index)},
                                 {"presence_id", QString::number(3000 + index)}});
    // The fake server answers the account's user listing with these users.
    server_.setSwitch("GET /v1/accounts/acc1/users",
                      {{"body",
                        QJsonObject{{"auth_token", "kzt-auth-token-5d1e"},
                                    {"status", "success"},
                                    {"request_id", "r5"},
                                    {"revision", "5-a"},
                                    {"data", users}}}});
    CustomWindow *window = delegate_->window();
    ViewController *mainScreen = nullptr;
    ASSERT_NO_FATAL_FAILURE(signInFromTheLoginWindow(mainScreen));
    auto *contacts = mainScreen->findChild<ContactsViewController *>();
    ASSERT_NE(contacts, nullptr);
    QTest::mouseClick(mainScreen->tabButton(ViewController::ContactsTab), Qt::LeftButton);
    // Taken before any row opens, so a name that widens the window is caught below.
    const int windowWidth = window->width();

    for (const HostileName &name : hostileNames()) {
        int row = -1;
        // Leaves row at the index of the first contact whose first name is this hostile text,
        // waiting up to 10 s for the directory to load.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<UserPtr> shown = contacts->rows()->contacts();
                for (row = 0; row < shown.size(); ++row)
                    if (shown.at(row)->firstName == name.text)
                        return true;
                return false;
            },
            10000))
            << name.name;
        // The same call opens a row and, further down, closes it again.
        contacts->didSelectRow(row);
        // The row opens after the window's own expansion delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return contacts->expandedCell() != nullptr; }, 5000)) << name.name;
        MRXCustomContactTableViewCell *cell = contacts->expandedCell();
        // value(0) gives null when the cell has no ElidedLabel, which the next check catches.
        const auto *label = cell->findChildren<ElidedLabel *>().value(0);
        ASSERT_NE(label, nullptr);
        // As written, in a direction run of its own when it holds direction controls.
        EXPECT_TRUE(label->text().startsWith(StringUtilities::directionIsolated(name.text))) << name.name;
        // Plain text keeps any markup in a name from being interpreted.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name.name;
        // The right edges of both the cell and the label must stay inside the window's width.
        EXPECT_LE(cell->mapTo(window, QPoint(cell->width(), 0)).x(), window->width()) << name.name;
        EXPECT_LE(label->mapTo(window, QPoint(label->width(), 0)).x(), window->width()) << name.name;
        EXPECT_EQ(window->width(), windowWidth) << name.name << " widened the window";
        screenshot(
            *window,
            QStringLiteral("main_window_hostile_directory_%1").arg(QString::fromLatin1(name.name).replace(' ', '_')));
        contacts->didSelectRow(row);
        // Waits for the row to close so the next name's expansion is its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return contacts->expandedCell() == nullptr; }, 5000)) << name.name;
    }
}

} // namespace
