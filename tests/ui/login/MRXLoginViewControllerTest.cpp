/*
 * Tests the sign-in screen on ShellTestBench. The tests cover which sub-screen it starts on from
 * stored settings, how the manual form handles late or missing keyring answers and invalid input,
 * the greeting by hour, the keyboard, Escape and network paths, single sign-on, and accessible
 * names. Each test stores settings first, and optionally a keyring password, through store. store
 * then rebuilds the sign-in manager as a fresh program start would, and only then is a screen
 * started. remakeLoginManager refuses while a screen from startScreen is still alive, because that
 * screen holds the manager. Tests then poll sub-screens, request counts and log lines until each
 * expected step appears.
 */
#include "ui/ShellTestBench.h"

#include "base/StringTable.h"
#include "platform/PQKeychain.h"
#include "signin/ReconnectionPolicy.h"
#include "signin/TOSSOUserInfo.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "support/KeyringWait.h"
#include "support/LogCapture.h"
#include "support/StoppedKeyring.h"
#include "ui/controls/MRXCustomButton.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/controls/TextLinkView.h"
#include "ui/login/MRXLoginInProgressViewCOntroller.h"
#include "ui/login/MRXLoginOptionsViewController.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/login/MRXManualConfigLoginViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shorthand for the string-table text of a key.
QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

using ReconnectionPolicy::SignInModeEmail;
using ReconnectionPolicy::SignInModeToken;

class LoginScreenTest : public ShellTestBench {
protected:
    // Writes what an earlier run would have left: the sign-in mode, whether to sign in
    // automatically, how the last session ended, and the e-mail and account. With a password it
    // must reach the keyring; without one, any earlier password is removed, so a case never sees
    // the last case's password.
    void store(unsigned mode, bool autologin, unsigned logoutType, bool withPassword)
    {
        UserDefaults::setValue("Last signin mode", mode);
        UserDefaults::setValue("Autologin", autologin);
        UserDefaults::setValue("Logout type", logoutType);
        UserDefaults::setValue("User Email", kEmail);
        UserDefaults::setValue("User Account", accountText());
        if (withPassword)
            ASSERT_TRUE(KeyringWait::store(kPassword, accountText(), kEmail).succeeded());
        else
            KeyringWait::remove(accountText(), kEmail);
        // Done last, so the new manager reads the values just written.
        remakeLoginManager();
    }

    // As a new start of the program: the screen holds the sign-in manager, so it must be gone first.
    void remakeLoginManager()
    {
        // lastScreen_ is a QPointer, so it turns null once the screen is deleted.
        ASSERT_TRUE(lastScreen_.isNull()) << "a live screen still holds the sign-in manager";
        rig_.remakeLoginManager();
    }

    std::unique_ptr<MRXLoginViewController> startScreen()
    {
        auto screen = std::make_unique<MRXLoginViewController>(environment());
        screen->resize(380, 560);
        screen->show();
        screen->initiateLoadingOfLoginViews();
        // Tracks this screen so remakeLoginManager can tell whether it is still alive.
        lastScreen_ = screen.get();
        return screen;
    }

    static QString toastText(const MRXLoginViewController &screen)
    {
        // A zero wait runs pending events first, so a toast that has been posted but not yet shown
        // is seen.
        QTest::qWait(0);
        return screen.toastView() ? screen.toastView()->message() : QString();
    }

    QPointer<MRXLoginViewController> lastScreen_;
};

} // namespace

TEST_F(LoginScreenTest, StartScreenFollowsTheStoredChoices)
{
    struct Case {
        const char *name;
        unsigned mode;
        bool autologin;
        unsigned logoutType;
        bool withPassword;
        const char *screen;
        bool signsIn;
    };
    // Only automatic sign-in with no sign-out or abort and a stored password sends an auth
    // request. Single sign-on shows progress without one here. A missing password falls back to
    // the manual form.
    const Case cases[] = {
        {"signed out by the user", SignInModeEmail, true, eAppLogoutTypeUserSignOut, true,
         "MRXLoginOptionsViewController", false},
        {"a sign-in the user cancelled", SignInModeEmail, true, eAppLogoutTypeAborted, true,
         "MRXLoginOptionsViewController", false},
        {"automatic with everything stored", SignInModeEmail, true, eAppLogoutTypeNone, true,
         "MRXLoginInProgressViewCOntroller", true},
        {"automatic without a password", SignInModeEmail, true, eAppLogoutTypeNone, false,
         "MRXManualConfigLoginViewController", false},
        {"not staying signed in", SignInModeEmail, false, eAppLogoutTypeNone, true, "MRXLoginOptionsViewController",
         false},
        {"single sign-on", SignInModeToken, true, eAppLogoutTypeNone, true, "MRXLoginInProgressViewCOntroller", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bench counts auth requests across all cases, so each case compares against the count
        // from before it.
        const int before = authRequests();
        store(c.mode, c.autologin, c.logoutType, c.withPassword);
        // The screen is destroyed at the end of each iteration, before the next store, which needs
        // it gone.
        auto screen = startScreen();
        ASSERT_NE(screen->currentViewController(), nullptr);
        // Without a password the form follows the keyring's answer.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return screen->currentViewController()->objectName() == QLatin1String(c.screen); }, 10000));
        if (c.signsIn)
            EXPECT_TRUE(QTest::qWaitFor([&] { return authRequests() == before + 1; }, 10000));
        else
            EXPECT_EQ(authRequests(), before);
        // Aborts any sign-in still in flight so it does not carry into the next case.
        rig_.login->abortConnection();
    }
}

TEST_F(LoginScreenTest, FormWithoutPasswordIsFilledWithTheStoredChoices)
{
    store(SignInModeEmail, true, eAppLogoutTypeNone, false);
    auto screen = startScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
    EXPECT_EQ(screen->manualScreen()->emailField()->text(), kEmail);
    EXPECT_EQ(screen->manualScreen()->accountField()->text(), accountText());
    EXPECT_TRUE(screen->manualScreen()->passwordField()->text().isEmpty());
    // The password field is empty and masked, even though the e-mail and account are filled in.
    EXPECT_EQ(screen->manualScreen()->passwordField()->echoMode(), QLineEdit::Password);
}

// The keyring answers 2 s late: the form takes the stored password only when nobody has typed one
// and the e-mail and account are still those it was read for.
TEST_F(LoginScreenTest, TheFormTakesALateStoredPasswordOnlyForTheEmailAndAccountItWasReadFor)
{
    using namespace std::chrono_literals;
    struct Case {
        const char *name;
        void (*meanwhile)(MRXManualConfigLoginViewController &);
        QString expected;
    };
    // The stored password is kPassword. Typing a password first keeps what was typed, and editing
    // the e-mail or account drops the late answer. Typing a character and deleting it brings back
    // the text the read was made for, so the answer is taken again.
    const Case cases[] = {
        {"left alone", [](MRXManualConfigLoginViewController &) {}, kPassword},
        {"password typed first",
         [](MRXManualConfigLoginViewController &form) { QTest::keyClicks(form.passwordField(), "typed"); }, "typed"},
        {"e-mail changed", [](MRXManualConfigLoginViewController &form) { QTest::keyClicks(form.emailField(), "m"); },
         ""},
        {"account changed",
         [](MRXManualConfigLoginViewController &form) { QTest::keyClicks(form.accountField(), "x"); }, ""},
        {"e-mail changed and changed back",
         [](MRXManualConfigLoginViewController &form) {
             QTest::keyClicks(form.emailField(), "m");
             QTest::keyClick(form.emailField(), Qt::Key_Backspace);
         },
         kPassword},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Automatic sign-in is off, so the screen opens on the options screen and the form is
        // opened by hand.
        store(SignInModeEmail, false, eAppLogoutTypeNone, true);
        auto screen = startScreen();
        ASSERT_NE(screen->optionsScreen(), nullptr);
        // The keyring is stopped after the screen is up and before the form opens, so the form's
        // read is the one held for 2 s.
        StoppedKeyring slow(2s);
        ASSERT_TRUE(slow.isStopped());
        emit screen->optionsScreen()->userDidSelectSignInOption(MRXLoginOptionsViewController::kManualFormOption);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
        c.meanwhile(*screen->manualScreen());
        // The keyring answers in order: once this read is answered, so was the form's.
        ASSERT_TRUE(KeyringWait::password(accountText(), kEmail).succeeded());
        EXPECT_FALSE(slow.isStopped()) << "answered once the keyring went on";
        // Delivers the keyring's answer to the form before the field is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->manualScreen()->passwordField()->text(), c.expected);
    }
}

// The keyring stopped past the wait limit: the form comes up without a password and the window says
// why, once for the whole stall however many reads it gives up, and again for a later stall.
TEST_F(LoginScreenTest, AKeyringThatGivesUpIsToldOnceAStall)
{
    using namespace std::chrono_literals;
    // A password is stored, so every form opening reads the keyring and can give up.
    store(SignInModeEmail, false, eAppLogoutTypeNone, true);
    auto screen = startScreen();
    // A 300 ms limit makes each read give up quickly while the keyring is stopped.
    PQKeychain::setWaitLimit(300ms);
    LogCapture log;
    const QString told = "Show toast Message : " + text("keyring_not_answering");
    // Opens the form and waits until the "given up" lines reach giveUps. This is a running total
    // over the whole test, so the three calls pass 1, 2 and 3.
    const auto openFormUntilGivenUp = [&](int giveUps) {
        emit screen->optionsScreen()->userDidSelectSignInOption(MRXLoginOptionsViewController::kManualFormOption);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines().filter("given up").size() == giveUps; }, 10000));
        QTest::qWait(0);
        EXPECT_TRUE(screen->manualScreen()->passwordField()->text().isEmpty());
    };
    {
        // The keyring stays stopped while hanging lives; leaving this scope lets it run again.
        StoppedKeyring hanging;
        ASSERT_TRUE(hanging.isStopped());
        openFormUntilGivenUp(1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return toastText(*screen) == text("keyring_not_answering"); }, 5000))
            << toastText(*screen).toStdString();
        // Escape leaves the form, so the next call can open it again and make another read during
        // the same stall.
        QTest::keyClick(screen->manualScreen()->emailField(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 10000));
        openFormUntilGivenUp(2);
        EXPECT_EQ(log.lines().filter(told).size(), 1) << "the same stall is told once";
        QTest::keyClick(screen->manualScreen()->emailField(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 10000));
    }
    // Waits up to 30 s for the keyring to stop reporting a stall, so the next stop counts as a new
    // one.
    ASSERT_TRUE(QTest::qWaitFor([] { return !PQKeychain::isStalled(); }, 30000));
    StoppedKeyring again;
    openFormUntilGivenUp(3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines().filter(told).size() == 2; }, 5000)) << "a new stall";
    // Puts back the default limit for later tests.
    PQKeychain::setWaitLimit(PQKeychain::kDefaultWaitLimit);
}

TEST_F(LoginScreenTest, InvalidFormSendsNothingAndShowsTheFirstProblem)
{
    struct Case {
        const char *email;
        const char *password;
        const char *account;
        const char *expected;
    };
    // Each case has a first problem. In the third case both the password and the account are
    // empty, and the password message wins, so the password is checked before the account.
    const Case cases[] = {
        {"", "pw", "acme", "enter_email_address"},
        {"a@b", "pw", "acme", "invalid_email_address"},
        {"a@b.cd", "", "", "enter_password"},
        {"a@b.cd", "p", "", "enter_account_details"},
    };
    store(SignInModeEmail, false, eAppLogoutTypeNone, false);
    auto screen = startScreen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // The form is built on its own, apart from the screen, so its checks are tested directly.
        MRXManualConfigLoginViewController form({}, nullptr);
        QSignalSpy sent(&form, &MRXManualConfigLoginViewController::userDidInitiateLogin);
        form.emailField()->setText(QString::fromUtf8(c.email));
        form.passwordField()->setText(QString::fromUtf8(c.password));
        form.accountField()->setText(QString::fromUtf8(c.account));
        // Return in the account field submits the form.
        QTest::keyClick(form.accountField(), Qt::Key_Return);
        EXPECT_EQ(form.errorMessageField()->text(), text(c.expected));
        EXPECT_EQ(sent.count(), 0);
    }
    // No request reached the test server in any case.
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(LoginScreenTest, GreetingByHour)
{
    struct Case {
        QTime time;
        const char *key;
    };
    // Each boundary is tried from both sides: midnight to 11:59 is morning, 12:00 to 15:59 is
    // afternoon, and 16:00 on is evening.
    const Case cases[] = {{{0, 0}, "good_morning"},     {{11, 59}, "good_morning"}, {{12, 0}, "good_afternoon"},
                          {{15, 59}, "good_afternoon"}, {{16, 0}, "good_evening"},  {{23, 59}, "good_evening"}};
    for (const Case &c : cases) {
        now_ = c.time;
        // The clock is injected, so the greeting reads now_ rather than the real time.
        MRXLoginOptionsViewController options([this] { return now_; });
        options.show();
        EXPECT_EQ(options.greetingsField()->text(), text(c.key) + "!") << c.time.toString().toStdString();
    }
}

TEST_F(LoginScreenTest, ManualSignInByKeyboardAsksForTheMainWindow)
{
    store(SignInModeEmail, false, eAppLogoutTypeNone, false);
    auto screen = startScreen();
    QSignalSpy mainWindow(screen.get(), &RootScreenWidget::mainWindowRequested);
    // Space on the manual option opens the form, as a click would.
    QTest::keyClick(screen->optionsScreen()->manualButtonBgView(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
    auto *form = screen->manualScreen();
    form->emailField()->setText(kEmail);
    form->passwordField()->setText(kPassword);
    form->accountField()->setText(accountText());
    // Return in the password field submits the form.
    QTest::keyClick(form->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->progressScreen() != nullptr; }, 10000));
    EXPECT_TRUE(screen->progressScreen()->isAnimating());
    // The bench fills in the SIP listener once registration has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
    // Reports a successful registration, after which the screen must ask once for the main window
    // and hold no sub-screen.
    rig_.sip.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow.count() == 1; }, 5000));
    EXPECT_EQ(screen->currentViewController(), nullptr);
}

TEST_F(LoginScreenTest, WrongPasswordReturnsToTheFormWithTheReason)
{
    store(SignInModeEmail, false, eAppLogoutTypeNone, false);
    auto screen = startScreen();
    QTest::keyClick(screen->optionsScreen()->manualButtonBgView(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
    auto *form = screen->manualScreen();
    form->emailField()->setText(kEmail);
    form->passwordField()->setText("wrong");
    form->accountField()->setText(accountText());
    // The form is submitted with the wrong password through signIn directly.
    form->signIn();
    // The form must be current after the rejected attempt, and the toast gives the reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toastText(*screen) == text("invalid_username_or_password"); }, 5000))
        << toastText(*screen).toStdString();
}

TEST_F(LoginScreenTest, EscapeLeavesTheFormAndCancelsTheProgress)
{
    // Automatic sign-in with a stored password, so the screen starts on the progress screen.
    store(SignInModeEmail, true, eAppLogoutTypeNone, true);
    auto screen = startScreen();
    ASSERT_NE(screen->progressScreen(), nullptr);
    // Escape on the progress screen cancels the sign-in and shows the options.
    QTest::keyClick(screen->progressScreen(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 5000));

    QTest::keyClick(screen->optionsScreen()->manualButtonBgView(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
    // Escape on the form goes back to the options.
    QTest::keyClick(screen->manualScreen()->emailField(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 10000));
}

TEST_F(LoginScreenTest, NetworkStates)
{
    store(SignInModeEmail, true, eAppLogoutTypeNone, true);
    // The network is down before the screen starts, so the automatic sign-in is held back.
    rig_.networkUp = false;
    auto screen = startScreen();
    EXPECT_NE(screen->optionsScreen(), nullptr) << "no network at start";
    EXPECT_EQ(toastText(*screen), text("no_network"));
    EXPECT_EQ(authRequests(), 0);

    // Choosing single sign-on without a network only repeats the toast.
    QTest::mouseClick(screen->optionsScreen()->ssoSignInButton(), Qt::LeftButton);
    EXPECT_EQ(toastText(*screen), text("no_network")) << "an option chosen without network";

    // The stored automatic sign-in starts by itself when the network returns.
    setNetwork(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->progressScreen() != nullptr; }, 10000))
        << "the network back starts the automatic sign-in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return authRequests() == 1; }, 10000));

    // Losing the network mid sign-in aborts back to the options with the toast.
    setNetwork(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 5000))
        << "losing the network while signing in aborts";
    EXPECT_TRUE(QTest::qWaitFor([&] { return toastText(*screen) == text("no_network"); }, 5000));
}

TEST_F(LoginScreenTest, SingleSignOn)
{
    store(SignInModeEmail, false, eAppLogoutTypeNone, false);
    auto screen = startScreen();
    ASSERT_NE(screen->optionsScreen(), nullptr);
    EXPECT_EQ(screen->optionsScreen()->ssoSignInButton()->property("tag").toInt(), 2);
    QTest::mouseClick(screen->optionsScreen()->ssoSignInButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return singleSignOn_.starts == 1; }, 10000));
    ASSERT_NE(screen->progressScreen(), nullptr) << "waiting for the browser";

    // Escape while waiting for the browser cancels it once and sends no auth request.
    QTest::keyClick(screen->progressScreen(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 10000));
    EXPECT_EQ(singleSignOn_.cancels, 1);
    EXPECT_EQ(authRequests(), 0);

    QTest::mouseClick(screen->optionsScreen()->ssoSignInButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return singleSignOn_.starts == 2; }, 10000));
    // An empty token is refused and the options stay.
    singleSignOn_.delegate->userDidInitiateLoginWithAuthToken("", "localhost");
    EXPECT_NE(screen->optionsScreen(), nullptr) << "an empty token signs nobody in";

    QTest::mouseClick(screen->optionsScreen()->ssoSignInButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return singleSignOn_.starts == 3; }, 10000));
    // A real token with the test server's host starts the sign-in through SIP.
    singleSignOn_.delegate->userDidInitiateLoginWithAuthToken("SSOJWT", server_.officeHost());
    EXPECT_NE(screen->progressScreen(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000)) << "the token signs in";
}

TEST_F(LoginScreenTest, NetworkLossWhileWaitingForTheBrowserKeepsTheBanner)
{
    store(SignInModeEmail, false, eAppLogoutTypeNone, false);
    auto screen = startScreen();
    QTest::mouseClick(screen->optionsScreen()->ssoSignInButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->progressScreen() != nullptr; }, 10000));

    setNetwork(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 5000));
    EXPECT_EQ(singleSignOn_.cancels, 1);
    // Several rounds of posted and queued events give any late hide or replacement of the toast a
    // chance to run before it is read.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(toastText(*screen), text("no_network"));
}

TEST_F(LoginScreenTest, CancelInTheProgressScreenIsFinal)
{
    // Holds the auth response, so the sign-in stays in progress until the hold is released.
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    store(SignInModeEmail, true, eAppLogoutTypeNone, true);
    auto screen = startScreen();
    ASSERT_NE(screen->progressScreen(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return authRequests() == 1; }, 10000));
    QTest::keyClick(screen->progressScreen(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->optionsScreen() != nullptr; }, 5000));
    server_.clearSwitches();
    // The held response is let through only after the cancel, and it must not revive the sign-in.
    server_.release("auth");
    // A cancel from the progress screen is stored as an aborted logout.
    EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), eAppLogoutTypeAborted);

    // A sleep and wake cycle and then a fresh start follow; neither may send a second auth
    // request.
    rig_.connection->handleAfterSystemSleep();
    rig_.connection->handleAfterSystemWakeUp();
    // The screen is reset before the manager is rebuilt, which requires it gone.
    screen.reset();
    remakeLoginManager();
    auto nextStart = startScreen();
    EXPECT_NE(nextStart->optionsScreen(), nullptr) << "the next start does not sign in";
    EXPECT_EQ(authRequests(), 1);
}

TEST_F(LoginScreenTest, EveryControlHasANameForScreenReaders)
{
    store(SignInModeEmail, false, eAppLogoutTypeNone, false);
    auto screen = startScreen();
    EXPECT_EQ(unnamedControls(*screen), QStringList()) << "options";
    QTest::keyClick(screen->optionsScreen()->manualButtonBgView(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->manualScreen() != nullptr; }, 10000));
    // Lets the newly shown form finish setting up before its controls are checked for names.
    QTest::qWait(0);
    EXPECT_EQ(unnamedControls(*screen), QStringList()) << "manual form";
}

// Cancel during an automatic single sign-on forgets the saved record and its tokens (the file and
// the keyring) as a sign-out does, so the next Sign In goes through the browser: whether the record
// was still being read or its token was already signing in.
TEST_F(LoginScreenTest, CancelOfASingleSignOnForgetsTheRecordAsASignOutDoes)
{
    struct Case {
        const char *name;
        bool tokenSent;
    };
    // The two cases cancel either before the token is sent or after the token request has reached
    // the server.
    for (const Case &c : {Case{"while the record is read", false}, Case{"while its token signs in", true}}) {
        SCOPED_TRACE(c.name);
        // A single sign-on record whose access token expires a day from now, pointing at the test
        // server.
        TOSSOUserInfo record;
        record.accessToken = "SSOJWT";
        record.refreshToken = "R1";
        record.accessTokenExp = QDateTime::currentDateTimeUtc().addDays(1);
        record.userName = "alice";
        record.serverHost = server_.officeHost();
        record.serverUrl = "https://" + server_.officeHost();
        ASSERT_TRUE(KeyringWait::save(record));
        // Holds tokeninfo responses, so a sent token stays pending while the cancel happens.
        server_.setSwitch("GET /v1/auth/tokeninfo", QJsonObject{{"hold", "token"}});
        // Token mode with automatic sign-in, so the screen starts by reading the saved record.
        store(SignInModeToken, true, eAppLogoutTypeNone, false);
        const qsizetype before = server_.requestsTo("/v1/auth/tokeninfo").size();

        // A browser sign-on on the wrapper's REST client, passed to this screen's environment in
        // place of the bench's own.
        BrowserSingleSignOn singleSignOn(wrapper_.restClient());
        // Lives on the stack, so it is destroyed at the end of each iteration, before the next
        // store rebuilds the manager.
        MRXLoginViewController screen(environment(singleSignOn));
        screen.resize(380, 560);
        screen.show();
        screen.initiateLoadingOfLoginViews();
        ASSERT_NE(screen.progressScreen(), nullptr);
        if (c.tokenSent) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return server_.requestsTo("/v1/auth/tokeninfo").size() > before; }, 10000));
        }
        QTest::keyClick(screen.progressScreen(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen.optionsScreen() != nullptr; }, 10000));

        EXPECT_FALSE(KeyringWait::savedRecord().has_value()) << "the record is gone";
        EXPECT_TRUE(KeyringWait::password(TOSSOUserInfo::kKeychainService, "access.token").password().isNull());
        EXPECT_TRUE(KeyringWait::password(TOSSOUserInfo::kKeychainService, "refresh.token").password().isNull());
        // Only a token request already made is counted; the cancel sends none.
        EXPECT_EQ(server_.requestsTo("/v1/auth/tokeninfo").size(), before + (c.tokenSent ? 1 : 0));
        server_.clearSwitches();
        // Switches are cleared before the held response is released, so later requests are not
        // held.
        server_.release("token");
    }
}
