#include "ui/ShellTestBench.h"

#include "base/StringTable.h"
#include "ui/controls/MRXBadgeView.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/main/ProfileHeader.h"
#include "ui/main/ViewController.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Expectations go through the string table by key, so they follow the localised wording.
QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

class MainScreenTest : public ShellTestBench {
protected:
    // The base SetUp runs first so rig_ exists; the user is set before any screen is built, which
    // is what the header test's name and extension expectations rely on.
    void SetUp() override
    {
        ShellTestBench::SetUp();
        auto user = std::make_shared<User>();
        user->displayName = "Alice Example";
        user->extension = "1001";
        user->voicemailNumber = "*97";
        rig_.app->setLoggedInUser(user);
    }

    std::unique_ptr<ViewController> openMainScreen()
    {
        auto screen = std::make_unique<ViewController>(environment());
        screen->resize(380, 600);
        screen->show();
        // A zero wait runs the events queued by construction and show before any test looks at the
        // screen.
        QTest::qWait(0);
        return screen;
    }

    void signIn()
    {
        // The SIP listener appears only once the login has set up SIP, so the test waits up to 10
        // s for it before faking the registration callback; only then can the sign-in state reach
        // signed in.
        rig_.login->signInWithUserEmail(kEmail, kPassword, accountText(), false, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        rig_.sip.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
    }

    // Pending events are processed first so a just-shown toast is present; with no toast view the
    // result is empty, so "no toast" and "an empty toast" compare the same.
    static QString toastText(const ViewController &screen)
    {
        QTest::qWait(0);
        return screen.toastView() ? screen.toastView()->message() : QString();
    }
};

} // namespace

TEST_F(MainScreenTest, HeaderShowsTheSignedInUserOnTheContactsTab)
{
    auto screen = openMainScreen();
    EXPECT_EQ(screen->header()->name(), "Alice Example");
    EXPECT_EQ(screen->header()->extension(), "1001");
    EXPECT_TRUE(screen->header()->isConnected());
    EXPECT_EQ(screen->selectedTab(), ViewController::ContactsTab);
    EXPECT_TRUE(screen->tabButton(ViewController::ContactsTab)->isSelected());
    // Simply building the screen makes it the root-screen holder and the login delegate.
    EXPECT_EQ(rootScreen_.holder(), screen.get());
    EXPECT_EQ(rig_.login->delegate(), screen.get());
}

TEST_F(MainScreenTest, BadgeShowsTheUnreadCount)
{
    struct Case {
        std::optional<QString> count;
        QString shown; // empty: hidden
    };
    // Absent, zero, negative and non-numeric counts hide the badge; 1 to 99 show as they are;
    // above 99 shows "99+", e.g. "250" gives "99+".
    const Case cases[] = {{std::nullopt, ""}, {"0", ""},      {"-5", ""},     {"7", "7"},
                          {"99", "99"},       {"100", "99+"}, {"250", "99+"}, {"x", ""}};
    auto screen = openMainScreen();
    for (const Case &c : cases) {
        // The count is read when the notification is posted, so it is set first, and the zero wait
        // lets the screen handle the post.
        unread_ = c.count;
        NotificationCenter::defaultCenter().post("kVoicemailBadgeCountDidChange");
        QTest::qWait(0);
        // Failures carry the case's count, or "(none)" when it is absent.
        SCOPED_TRACE(c.count.value_or("(none)").toStdString());
        EXPECT_EQ(screen->badgeTextView()->isVisible(), !c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(screen->badgeTextView()->text(), c.shown);
            // The voicemail tab's accessible name must carry the same text as the badge.
            EXPECT_TRUE(screen->voicemailTabButton()->accessibleName().contains(c.shown));
        }
    }
}

TEST_F(MainScreenTest, OnlyTheLastToastStaysAndAnEmptyOneShowsNothing)
{
    auto screen = openMainScreen();
    // An empty message produces no toast text at all.
    screen->showToastWithMessage("", false, MRXToastTypePlain, 0);
    EXPECT_EQ(toastText(*screen), QString());
    screen->showToastWithMessage("first", false, MRXToastTypePersistent, 0);
    screen->showToastWithMessage("second", false, MRXToastTypePlain, 0);
    QTest::qWait(0);
    // A newer toast replaces the older one even when the older one is persistent: one toast view
    // remains.
    EXPECT_EQ(screen->findChildren<MRXCustomToastView *>().size(), 1);
    EXPECT_EQ(toastText(*screen), "second");
}

TEST_F(MainScreenTest, VoicemailButton)
{
    auto screen = openMainScreen();
    // With network and a number, one press places one call to the user's voicemail number, under
    // the "my_voicemail" entry name.
    screen->voicemailButtonPressed();
    EXPECT_EQ(voicemailCalls_, QStringList{"*97"});
    EXPECT_EQ(voicemailEntryNames_, QStringList{text("my_voicemail")}) << "the entry the screens and history show";

    // Network is restored right after, so the last part fails only on the missing number.
    rig_.networkUp = false;
    screen->voicemailButtonPressed();
    EXPECT_EQ(voicemailCalls_.size(), 1) << "no call without network";
    rig_.networkUp = true;

    // With the number cleared, the press shows the not-configured toast and the call count stays
    // at one.
    rig_.app->loggedInUser()->voicemailNumber.clear();
    screen->voicemailButtonPressed();
    EXPECT_EQ(toastText(*screen), text("voicemail_not_configured"));
    EXPECT_EQ(voicemailCalls_.size(), 1);
}

// Without a voicemail number the button says why: while the sign-in is being done again the box
// is not known yet, and it gives the reason a call would get; signed in, the box is missing.
TEST_F(MainScreenTest, VoicemailButtonWithoutANumberSaysWhy)
{
    // The screen gets its refusal reason from the live connection, so the reason follows the
    // sign-in state each case reaches.
    callRefusal_ = [this] { return rig_.connection->callStartRefusal(); };
    ViewController screen(environment());
    screen.show();

    const struct {
        const char *state;
        std::function<void()> reach;
        const char *reason;
    } cases[] = {
        {"signing in again",
         [this] {
             rig_.login->signInWithUserEmail(kEmail, kPassword, accountText(), false, nullptr);
             ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
         },
         "call_refused_reconnecting"},
        {"signed in",
         [this] {
             rig_.sip.listener->sipDidSuccessfulyRegister();
             ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
         },
         "voicemail_not_configured"},
    };
    // The cases run in order and build on each other: the second fakes registration on the
    // listener that the first one waited for.
    for (const auto &c : cases) {
        c.reach();
        // The number is cleared again after each state is reached.
        rig_.app->loggedInUser()->voicemailNumber.clear();
        screen.voicemailButtonPressed();
        EXPECT_EQ(toastText(screen), text(c.reason)) << c.state;
    }
    // No case places a call.
    EXPECT_TRUE(voicemailCalls_.isEmpty());
}

TEST_F(MainScreenTest, SignOutFollowsTheSignInState)
{
    auto screen = openMainScreen();
    // While idle, sign-out deletes the single-sign-on record once and does not unregister SIP.
    screen->performLogoutForType(eAppLogoutTypeUserSignOut);
    EXPECT_EQ(singleSignOn_.deletions, 1) << "the saved single-sign-on record goes in every state";
    EXPECT_EQ(rig_.sip.unregistrations, 0) << "idle: nothing else";

    signIn();
    // The spy is attached before the signed-in sign-out; the login window is requested only after
    // the unregistration callback, not when the unregister starts.
    QSignalSpy loginWindow(screen.get(), &RootScreenWidget::loginWindowRequested);
    screen->performLogoutForType(eAppLogoutTypeUserSignOut);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 5000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loginWindow.count() == 1; }, 5000));
}

TEST_F(MainScreenTest, NetworkLostWhileSignedInShowsTheLoggedOutHeader)
{
    auto screen = openMainScreen();
    // The logout type and the cleared user must be in place before userDidSignout, which then
    // shows the logged-out name, a disconnected header and a disabled voicemail tab.
    rig_.login->setAppLogoutType(eAppLogoutTypeNetworkLost);
    rig_.app->setLoggedInUser(nullptr);
    screen->userDidSignout();
    QTest::qWait(0);
    EXPECT_EQ(screen->header()->name(), text("logged_out"));
    EXPECT_FALSE(screen->header()->isConnected());
    EXPECT_FALSE(screen->voicemailTabButton()->isEnabled());
}

TEST_F(MainScreenTest, CallOverlayCoversTheTabsAndGivesBackTheChosenTab)
{
    auto screen = openMainScreen();
    // Recents is chosen first so that removing the overlay can be seen to restore it rather than
    // Contacts.
    QTest::mouseClick(screen->tabButton(ViewController::RecentsTab), Qt::LeftButton);
    auto *callScreen = new QWidget;
    screen->showCallOverlay(callScreen);
    // The second overlay request is ignored while one is shown.
    screen->showCallOverlay(new QWidget(screen.get()));
    EXPECT_EQ(screen->callOverlay(), callScreen) << "a second call screen never stacks";
    screen->removeCallOverlay();
    EXPECT_EQ(screen->callOverlay(), nullptr);
    EXPECT_EQ(screen->selectedTab(), ViewController::RecentsTab);
    EXPECT_FALSE(screen->tabButton(ViewController::ContactsTab)->isSelected());
}

TEST_F(MainScreenTest, EveryControlHasANameForScreenReaders)
{
    auto screen = openMainScreen();
    // A persistent toast is shown so that its controls are also checked for accessible names.
    screen->showToastWithMessage("Connecting", false, MRXToastTypePersistent, 5);
    QTest::qWait(0);
    EXPECT_EQ(unnamedControls(*screen), QStringList());
}

TEST_F(MainScreenTest, HeaderConnectionFollowsRetriesRefusalsAndSuccess)
{
    auto screen = openMainScreen();
    const auto statusName
        = [&] { return screen->header()->findChild<QLabel *>("connectionStatusImageView")->accessibleName(); };
    EXPECT_EQ(statusName(), text("accessible_connected"));

    // A registration failure with a "Forbidden" reason marks the header Offline.
    screen->didFailToRegisterWithError(Error{}, QString(), QStringLiteral("Forbidden"));
    EXPECT_EQ(screen->header()->connection(), ProfileHeader::Connection::Offline);
    EXPECT_EQ(statusName(), text("accessible_disconnected")) << "a refusing registrar is no green dot";

    // A connecting toast with the flag set and a persistent type moves the header to Reconnecting.
    screen->showToastWithMessage(text("connecting"), true, MRXRootScreen::ToastPersistent, 4);
    EXPECT_EQ(screen->header()->connection(), ProfileHeader::Connection::Reconnecting);
    EXPECT_EQ(statusName(), text("accessible_reconnecting"));

    screen->userDidSuccessfullyRegister();
    // Waited for, because the header returns to connected only after the success is processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->header()->isConnected(); }));
    EXPECT_EQ(statusName(), text("accessible_connected"));
}
