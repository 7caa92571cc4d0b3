/*
 * Drives the settings tab through its widgets and checks what the login manager, the fake Kazoo
 * server, the banner recorder and the recording main screen each observe. SetUp assembles the rig,
 * makes the main screen the login manager's delegate, then builds the tab over that same login
 * manager, so sign-in results reach both. Tests fill the form and click the single login button,
 * whose text moves between Sign In, Cancel and Sign Out. No SIP core runs, so each test plays the
 * registration results by calling the listener the rig captured. The retry fixture only changes
 * the reconnect interval before SetUp reads it.
 */
#include "TabsFixture.h"
#include "support/signin/KazooServerTest.h"
#include "support/signin/SignInRig.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSettingsManager.h"
#include "ui/tabs/SettingsViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The screen that held the sign-in results before the tab signed in: it keeps hearing them.
class RecordingMainScreen : public MRXLoginManagerDelegates {
public:
    // Each override logs one fixed name and returns true through record, so tests can compare
    // calls against a short list, e.g. exactly {"registered"} after one successful sign-in.
    bool userDidSignout() override { return record("signout"); }
    bool userDidSuccessfullyRegister() override { return record("registered"); }
    bool didAbortConnectionSuccessfully() override { return record("aborted"); }
    bool didFailToRegisterWithError(const Error &, const QString &, const QString &) override
    {
        return record("failed");
    }
    bool record(const QString &call)
    {
        calls << call;
        return true;
    }
    // Names in arrival order; duplicates are kept, so a result reported twice appears twice.
    QStringList calls;
};

// The settings tab over the real sign-in and connection managers and the fake Kazoo server on
// 127.0.0.1:443; the SIP side's registration results are played by the test.
class SettingsViewControllerTest : public KazooServerTest {
protected:
    // Order matters: the rig is assembled before the tab, so the tab is built over the rig's login
    // manager and contacts. The delegate is set before any sign-in, so the main screen hears every
    // result.
    void SetUp() override
    {
        KazooServerTest::SetUp();
        // reconnectSecond_ is read here, so a subclass must set it in its constructor, as
        // SettingsTabRetryTest does.
        rig_.assemble({.reconnectSecond = reconnectSecond_});
        rig_.login->setDelegate(&mainScreen_);
        // No test here places a call, so placeCall fails the test if the tab ever reaches it; a
        // zero retryAfterSignOut removes any wait after a sign-out.
        const TabEnvironment environment{
            .contacts = *rig_.contacts,
            .appManager = *rig_.app,
            .rootScreen = banners_,
            .placeCall = [](const QString &number,
                            const UserPtr &) { ADD_FAILURE() << "the settings tab called " << number.toStdString(); },
            .retryAfterSignOut = std::chrono::milliseconds(0)};
        tab_ = std::make_unique<SettingsViewController>(environment, *rig_.login, rig_.networkReachable());
        // A fixed clock at 9:30 keeps the greeting the same on every run; InvalidFormsSendNothing
        // expects "Morning!" for it.
        tab_->setClock([] { return QTime(9, 30); });
        showAtTabSize(*tab_);
    }

    void TearDown() override
    {
        // The tab is destroyed first, while the rig and server it refers to still exist.
        tab_.reset();
        KazooServerTest::TearDown();
    }

    quint16 serverPort() const override { return 443; }
    // The account text names the office host: the fake server.
    QString account() const { return "acme:" + server_.officeHost(); }

    // Sets the three fields only; nothing is sent until the login button is clicked or doLogin is
    // called.
    void fillForm(const QString &email, const QString &password, const QString &account)
    {
        tab_->emailField()->setText(email);
        tab_->passwordField()->setText(password);
        tab_->accountField()->setText(account);
    }

    // Shared happy path: the button must read Cancel straight after the click, then the test waits
    // up to 10 s for the rig to capture a SIP listener and reports a successful registration
    // itself. A fatal ASSERT in this void helper only returns from the helper, so the calling test
    // keeps running after it.
    void signInFromTheTab()
    {
        fillForm("alice@example.test", "pw", account());
        QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
        ASSERT_EQ(tab_->loginButton()->text(), StringTable::text("Cancel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        rig_.sip.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
    }

    // Builds the string that banners_.banners entries are compared with: the translated text, a
    // space, then the type in parentheses, e.g. banner("Aborting ...", 1) gives the translated
    // text followed by " (1)".
    QString banner(const QString &key, int type) const
    {
        return QStringLiteral("%1 (%2)").arg(StringTable::text(key)).arg(type);
    }

    // Reconnect interval handed to the rig; 1 ms by default, so waits on reconnection stay short.
    std::chrono::milliseconds reconnectSecond_{1};
    BannerRecorder banners_;
    RecordingMainScreen mainScreen_;
    // Declared after banners_, so the recorder already exists when the rig is built with it.
    SignInRig rig_{banners_, wrapper_};
    std::unique_ptr<SettingsViewController> tab_;
};

// Each row leaves exactly one field invalid, and the expected error follows the form's order of
// checks. After every row the state must still be Idle, and by the end the fake server must have
// received no request at all.
TEST_F(SettingsViewControllerTest, InvalidFormsSendNothing)
{
    const struct {
        const char *email;
        const char *password;
        const char *account;
        const char *error;
    } cases[] = {
        {"", "pw", "acme", "Please enter email address"},
        {"alice", "pw", "acme", "Invalid email address"},
        {"alice@example", "pw", "acme", "Invalid email address"},
        {"alice@example.test", "", "acme", "Please enter password"},
        {"alice@example.test", "pw", "", "Please enter account details"},
    };
    // The form is refilled for each row, so one row's text never carries into the next.
    for (const auto &c : cases) {
        fillForm(c.email, c.password, c.account);
        QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
        EXPECT_EQ(tab_->errorMessageLabel()->text(), StringTable::text(c.error)) << c.email << "/" << c.account;
        EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
    }
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_EQ(tab_->greetingLabel()->text(), "Morning!");
    // The control-name check and the screenshot run once, on the signed-out form the last row
    // leaves behind.
    expectNamedControls(*tab_);
    screenshot(*tab_, QStringLiteral("settings_signed_out"));
}

// Covers the whole round trip: signing in locks the form and turns the button into Sign Out, and
// signing out goes through an unregistration the test answers, ending in Idle with no
// reconnection.
TEST_F(SettingsViewControllerTest, SignsInAndOutThroughTheSignInManager)
{
    signInFromTheTab();
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign Out"));
    EXPECT_TRUE(tab_->loginButton()->isEnabled());
    EXPECT_FALSE(tab_->emailField()->isEnabled());
    EXPECT_EQ(tab_->welcomeStatusLabel()->text(), StringTable::text("Manage your contacts and calls"));
    EXPECT_TRUE(banners_.banners.contains(banner("Signing In ...", 1)));
    EXPECT_EQ(mainScreen_.calls, QStringList{"registered"}) << "the main screen still hears the result";
    screenshot(*tab_, QStringLiteral("settings_signed_in"));

    // Two quick clicks: the second must not start a second sign-out, as the single "Logging Out
    // ..." banner and the wait for exactly one unregistration confirm.
    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    EXPECT_EQ(banners_.banners.count(banner("Logging Out ...", 1)), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    // The app records a user sign-out before the unregistration result arrives.
    EXPECT_EQ(rig_.app->appLogoutType(), eAppLogoutTypeUserSignOut);
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banners_.banners.contains(BannerRecorder::kLoggedOutHeader); }, 10000));
    EXPECT_FALSE(mainScreen_.calls.contains("signout"))
        << "the main window keeps its place, with the signed-out header";
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign In"));
    EXPECT_TRUE(tab_->emailField()->isEnabled());
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
    EXPECT_EQ(tab_->welcomeStatusLabel()->text(), StringTable::text("Log in to manage your calls"));
    // Counts the requests, waits 50 ms (far longer than the 1 ms reconnect interval), then expects
    // no new request, showing that a user sign-out stops automatic reconnection.
    const int requests = server_.requests().size();
    QTest::qWait(50);
    EXPECT_EQ(server_.requests().size(), requests) << "a user sign-out is not followed by a reconnection";
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
}

// The sign-in is started on the login manager, not on the tab; after the tab is hidden and shown
// again, its button must read Sign Out and must sign out.
TEST_F(SettingsViewControllerTest, FollowsASignInMadeElsewhereAndSignsItOut)
{
    rig_.login->signInWithUserEmail("alice@example.test", "pw", account(), false, &mainScreen_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
    tab_->hide();
    tab_->show();
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign Out"));

    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banners_.banners.contains(BannerRecorder::kLoggedOutHeader); }, 10000));
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign In"));
}

TEST_F(SettingsViewControllerTest, CancelDuringSignInAborts)
{
    // Holding the auth request keeps the sign-in in flight, so Cancel lands mid-request; the
    // server answers only when "auth" is released at the end.
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    fillForm("alice@example.test", "pw", account());
    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Cancel"));
    EXPECT_FALSE(tab_->passwordField()->isEnabled());
    screenshot(*tab_, QStringLiteral("settings_signing_in"));

    // The abort completes without any wait: both banners and the re-enabled form are checked
    // straight after the click.
    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(banners_.banners.contains(banner("Aborting ...", 1)));
    EXPECT_TRUE(banners_.banners.contains(banner("Abort Successful", 0)));
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign In"));
    EXPECT_TRUE(tab_->loginButton()->isEnabled());
    EXPECT_TRUE(tab_->passwordField()->isEnabled());
    EXPECT_EQ(rig_.app->appLogoutType(), eAppLogoutTypeAborted);
    EXPECT_TRUE(mainScreen_.calls.isEmpty()) << "only the attempt ends, not the main window";
    EXPECT_EQ(banners_.banners.last(), BannerRecorder::kLoggedOutHeader);
    // Lets the held request finish, so the server is not left waiting when the test ends.
    server_.release("auth");

    // Reporting the network reachable is the event a network-lost sign-out reconnects on; after an
    // abort the state must stay Idle.
    rig_.login->handleNetworkReachabilityState(true);
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle) << "an abort stops the automatic reconnection";
}

TEST_F(SettingsViewControllerTest, AFailedSignInShowsItsTextAndReopensTheForm)
{
    // The server answers 401; the main screen's "failed" callback is the sign that the attempt has
    // ended, and only then are the banner and the reopened form checked.
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 401}});
    fillForm("alice@example.test", "wrong", account());
    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainScreen_.calls.contains("failed"); }, 10000));
    EXPECT_TRUE(banners_.banners.contains(StringTable::text("invalid_username_or_password") + " (0)"));
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign In"));
    EXPECT_TRUE(tab_->emailField()->isEnabled());
}

TEST_F(SettingsViewControllerTest, NetworkLossShowsTheBannerAndBlocksTheButton)
{
    // doLogin is called directly below because a disabled QPushButton ignores mouse clicks; this
    // shows the method itself refuses to send while the network is down.
    rig_.networkUp = false;
    NotificationCenter::defaultCenter().post(MRXNetworkMonitor::stateChangedNotificationName(), false);
    EXPECT_EQ(banners_.banners.last(), banner("Please check your internet connection", 1));
    EXPECT_FALSE(tab_->loginButton()->isEnabled());
    fillForm("alice@example.test", "pw", account());
    tab_->doLogin();
    EXPECT_TRUE(server_.requests().isEmpty());

    rig_.networkUp = true;
    NotificationCenter::defaultCenter().post(MRXNetworkMonitor::stateChangedNotificationName(), true);
    EXPECT_TRUE(tab_->loginButton()->isEnabled());
    // Restoring the network takes the banner away, which the recorder logs as the entry "removed".
    EXPECT_EQ(banners_.banners.last(), "removed");
}

// Three rounds, each starting with one saved contact: the first sign-in clears it, a repeat
// sign-in by the same user keeps it, and a different user clears it again.
TEST_F(SettingsViewControllerTest, AnotherUserClearsHistoryAndFavouritesTheSameUserKeepsThem)
{
    auto call = std::make_shared<User>();
    call->displayName = "bob";
    call->extension = "1001";
    call->callType = "outgoing";
    const struct {
        const char *email;
        const char *password;
        bool cleared;
    } rounds[] = {{"alice@example.test", "pw", true},
                  {"alice@example.test", "pw", false},
                  {"e2e@example.test", "Pw-e2e-Secret-77", true}};
    for (const auto &round : rounds) {
        // The contact is saved again each round, so each round judges only its own sign-in.
        rig_.contacts->saveContact(call);
        fillForm(round.email, round.password, account());
        QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        rig_.sip.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
        EXPECT_EQ(rig_.contacts->getSavedContacts().isEmpty(), round.cleared) << round.email;
        QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations > 0; }, 10000));
        rig_.sip.listener->sipDidSuccessfulyUnRegister();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateIdle; }, 10000));
        // Clears the captured listener and the unregistration count, so the next round's waits see
        // only its own registration and sign-out.
        rig_.sip.listener = nullptr;
        rig_.sip.unregistrations = 0;
    }
}

// Nothing in the program posts these two: whoever drives the tab may. The tab signs in again as its
// own reconnection does, and signs out as its button does.
TEST_F(SettingsViewControllerTest, ItsEntryPointsReconnectAndSignOut)
{
    rig_.login->signInWithUserEmail("alice@example.test", "pw", account(), true, &mainScreen_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
    // Signed out by the network, not by the user: a reconnection may sign in again.
    rig_.login->handleNetworkReachabilityState(false);
    ASSERT_EQ(rig_.app->appLogoutType(), eAppLogoutTypeNetworkLost);
    // Marks the connection up and notes the registration count, so the wait below detects the new
    // registration the posted notification starts.
    rig_.connection->setNetworkStatus(true);
    const qsizetype registrations = rig_.sip.registrations.size();

    NotificationCenter::defaultCenter().post(QStringLiteral("Perform Login"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.registrations.size() > registrations; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign Out"));

    const int unregistrations = rig_.sip.unregistrations;
    // A posted Perform Logout is recorded as a user sign-out, just as the button is.
    NotificationCenter::defaultCenter().post(QStringLiteral("Perform Logout"));
    EXPECT_TRUE(banners_.banners.contains(banner("Logging Out ...", 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations > unregistrations; }, 10000));
    EXPECT_EQ(rig_.app->appLogoutType(), eAppLogoutTypeUserSignOut);
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab_->loginButton()->text() == StringTable::text("Sign In"); }, 10000));
}

// Back-off seconds long enough that the test acts during the wait, never after it.
class SettingsTabRetryTest : public SettingsViewControllerTest {
protected:
    // Set in the constructor because SetUp reads reconnectSecond_ when it assembles the rig; 1 s
    // keeps the retry timer running while the test clicks Cancel.
    SettingsTabRetryTest() { reconnectSecond_ = std::chrono::seconds(1); }
};

TEST_F(SettingsTabRetryTest, FollowsTheRetryAtTheStoredHostAndItsCancelKeepsTheMainWindow)
{
    // A 503 leaves the connection manager with its reconnect timer running; the test waits for
    // that timer rather than for a second request.
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 503}});
    // No host in the account: the one the last sign-in stored, here the fake server.
    fillForm("alice@example.test", "pw", "acme");
    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.connection->isReconnectTimerRunning(); }, 10000));
    // Only one request so far: with a 1 s interval the retry has not fired yet.
    EXPECT_EQ(server_.requestsTo("/v1/user_auth").size(), 1);
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Cancel")) << "a retry is on its way";
    EXPECT_TRUE(tab_->loginButton()->isEnabled());
    EXPECT_FALSE(tab_->emailField()->isEnabled());
    screenshot(*tab_, QStringLiteral("settings_retry_wait"));

    // Cancel during the wait stops the timer and returns to Idle, and unlike an in-flight abort it
    // sends no "aborted" callback to the main screen.
    QTest::mouseClick(tab_->loginButton(), Qt::LeftButton);
    EXPECT_FALSE(rig_.connection->isReconnectTimerRunning());
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
    EXPECT_EQ(banners_.banners.last(), BannerRecorder::kLoggedOutHeader);
    EXPECT_FALSE(mainScreen_.calls.contains("aborted")) << "no login window";
    EXPECT_EQ(tab_->loginButton()->text(), StringTable::text("Sign In"));
    EXPECT_TRUE(tab_->emailField()->isEnabled());
}

TEST_F(SettingsViewControllerTest, TheRingToneChoiceIsStored)
{
    tab_->ringToneSelectionComboBox()->setFocus();
    // Down moves the combo box from the first entry to index 1, and the app manager holds that
    // name at once, with no other step.
    QTest::keyClick(tab_->ringToneSelectionComboBox(), Qt::Key_Down);
    EXPECT_EQ(rig_.app->ringToneSelected(), SettingsViewController::ringToneNames().at(1));
    // Toggling auto-login writes the Autologin default to match the checkbox, whichever state the
    // click leaves it in.
    QTest::mouseClick(tab_->autoLoginButton(), Qt::LeftButton);
    EXPECT_EQ(UserDefaults::value("Autologin").toBool(), tab_->autoLoginButton()->isChecked());
}

} // namespace
