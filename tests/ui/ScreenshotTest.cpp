/*
 * Drives a real CustomWindow through the login and main screens of the shell bench and writes a
 * PNG of each state it reaches into SCREENSHOT_DIR. SetUp opens the window once, and showLogin or
 * showMain swap its root screen. save waits briefly, grabs the window and writes a file named
 * after the state. ScreenStatesScreenshotTest runs each state test twice, once as the window opens
 * and once shrunk to its minimum size hint, and adds a suffix to the file name. A third test shows
 * every string-table text as a persistent banner at the narrowest width on both screens, and saves
 * only two of them.
 */
#include "ShellTestBench.h"

#include "base/StringTable.h"
#include "ui/CustomWindow.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/controls/TextLinkView.h"
#include "ui/controls/WrappedLabel.h"
#include "ui/login/MRXLoginOptionsViewController.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/login/MRXManualConfigLoginViewController.h"
#include "ui/main/ViewController.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace {

// Every state of the login and main windows drawn by the X server as a user would see it, one
// PNG file per state in build/screenshots/, for the look to be reviewed.
class ScreenshotTest : public ShellTestBench {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that rig_ is assembled before any screen asks environment()
        // for its managers.
        ShellTestBench::SetUp();
        // mkpath also returns true when the directory already exists, so a rerun does not fail
        // here.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
        window_.show();
        // Waiting for exposure matters because the short wait in save only covers a repaint, not
        // the first mapping of the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    void save(QString state)
    {
        QTest::qWait(50); // queued screen changes and one repaint
        // On a scaled screen the ratio goes into the name, so with a ratio of 2 "login_options"
        // becomes "login_options_scale_2" and shots at different scales do not overwrite each
        // other.
        if (window_.devicePixelRatio() > 1)
            state += QStringLiteral("_scale_%1").arg(window_.devicePixelRatio());
        const QString file = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(state + QStringLiteral(".png"));
        const QPixmap shot = window_.grab();
        // A null grab is reported, but saving is still attempted and its own failure names the
        // file.
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }

    // Each call makes a fresh login controller and replaces the window's root screen; the login
    // views start loading only once it sits in the window.
    MRXLoginViewController *showLogin()
    {
        auto *login = new MRXLoginViewController(environment());
        window_.setRootScreen(login);
        login->initiateLoadingOfLoginViews();
        return login;
    }

    // The user is handed to the app manager before the main screen is made, so the screen has a
    // logged-in user from the start.
    ViewController *showMain()
    {
        auto user = std::make_shared<User>();
        user->displayName = QStringLiteral("Alice Doe");
        user->extension = QStringLiteral("1001");
        user->voicemailNumber = QStringLiteral("*97");
        rig_.app->setLoggedInUser(user);
        auto *main = new ViewController(environment());
        window_.setRootScreen(main);
        return main;
    }

    CustomWindow window_;
};

// The window's states as it opens, and at its smallest (the size its current screen still fits in).
class ScreenStatesScreenshotTest : public ScreenshotTest, public ::testing::WithParamInterface<bool> {
protected:
    // Per INSTANTIATE_TEST_SUITE_P below, false means the size the window opens with and true
    // means its smallest size.
    bool smallest() const { return GetParam(); }

    // This hides the base save, so the state tests' calls come here. Pending events are handled
    // first so that the minimum size hint reflects the current screen before the resize. For
    // example "login_manual_form" is saved as "login_manual_form_smallest".
    void save(const QString &state)
    {
        if (smallest()) {
            QCoreApplication::processEvents();
            window_.resize(window_.minimumSizeHint());
        }
        ScreenshotTest::save(smallest() ? state + QStringLiteral("_smallest") : state);
    }
};

// Every text of the string table, each a message a banner may carry, and the retry countdown's.
QStringList everyBannerText()
{
    QFile table(QStringLiteral(":/strings/en.json"));
    // This uses EXPECT because the helper returns a value. If the open fails, the JSON object is
    // empty and the caller's size check fails instead.
    EXPECT_TRUE(table.open(QIODevice::ReadOnly));
    QStringList texts;
    const QJsonObject strings = QJsonDocument::fromJson(table.readAll()).object();
    // Every value is taken as a string; a value that is not a string becomes an empty string.
    for (auto it = strings.begin(); it != strings.end(); ++it)
        texts << it.value().toString();
    // The countdown banner is built from two table texts around the count 30, joined by single
    // spaces.
    texts << QStringLiteral("%1 %2 %3")
                 .arg(StringTable::text("connecting_in"))
                 .arg(30)
                 .arg(StringTable::text("ReconnectMsg2"));
    return texts;
}

} // namespace

TEST_P(ScreenStatesScreenshotTest, LoginWindowStates)
{
    MRXLoginViewController *login = showLogin();
    save("login_options");

    // Pressing Return on the manual button opens the manual form, which may take up to 10 seconds
    // to appear.
    QTest::keyClick(login->optionsScreen()->manualButtonBgView(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->manualScreen() != nullptr; }, 10000));
    save("login_manual_form");

    struct Case {
        const char *state;
        const char *email;
        const char *password;
        const char *account;
    };
    // Each case fills in a little more: no email, then an email without a dotted domain, then no
    // password, then no account. The form refuses each sign-in itself, with the message the state
    // names.
    const Case cases[] = {
        {"login_error_enter_email_address", "", "", ""},
        {"login_error_invalid_email_address", "alice@example", "", ""},
        {"login_error_enter_password", "alice@example.test", "", ""},
        {"login_error_enter_account_details", "alice@example.test", "pw", ""},
    };
    for (const Case &c : cases) {
        MRXManualConfigLoginViewController *form = login->manualScreen();
        form->emailField()->setText(QString::fromUtf8(c.email));
        form->passwordField()->setText(QString::fromUtf8(c.password));
        form->accountField()->setText(QString::fromUtf8(c.account));
        // There is no wait for the server here; the short wait in save is all these refusals get.
        form->signIn();
        save(QLatin1String(c.state));
    }

    // A sign-in the server refuses, right after one the form refused itself: the form comes back
    // with the server's reason in the banner and no reason of its own under it.
    MRXManualConfigLoginViewController *form = login->manualScreen();
    form->emailField()->setText(kEmail);
    form->passwordField()->setText(QStringLiteral("wrong"));
    // accountText is "acme:" followed by the fake server's office host.
    form->accountField()->setText(accountText());
    form->signIn();
    // The wait uses Qt's default timeout. It needs the manual form to still be present and the
    // banner to carry the server's refusal text.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return login->manualScreen() && login->toastView()
            && login->toastView()->message() == StringTable::text("invalid_username_or_password");
    }));
    // The form's own error line, set by the last refusal above, must be cleared by now.
    EXPECT_TRUE(login->manualScreen()->errorMessageField()->text().isEmpty())
        << login->manualScreen()->errorMessageField()->text().toStdString();
    save("login_sign_in_failed");

    form = login->manualScreen();
    form->emailField()->setText(kEmail);
    form->passwordField()->setText(kPassword);
    form->accountField()->setText(accountText());
    // These are the credentials the fake server accepts, so sign-in moves on to the progress
    // screen.
    form->signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->progressScreen() != nullptr; }, 10000));
    save("login_progress");
    // The connection is aborted after the shot, so the test never reaches the main screen.
    rig_.login->abortConnection();

    // The flag is lowered without posting a change notification, and a fresh login screen is made
    // afterwards, so it starts in the no-network state.
    rig_.networkUp = false;
    showLogin();
    save("login_no_network");
}

TEST_P(ScreenStatesScreenshotTest, MainWindowStates)
{
    ViewController *main = showMain();
    save("main_window");

    // unread_ is what the environment's unreadVoicemailCount returns, so the screen and its source
    // agree on the count.
    unread_ = QStringLiteral("1");
    main->updateVoicemailBadgeWithCount(unread_);
    save("main_badge_1");
    // A count of 250 is saved as "main_badge_99_plus".
    unread_ = QStringLiteral("250");
    main->updateVoicemailBadgeWithCount(unread_);
    save("main_badge_99_plus");

    // The last argument is 0 here; the countdown case below passes 30.
    main->showToastWithMessage(StringTable::text("failed_to_make_call"), false, MRXToastTypePlain, 0);
    save("main_toast_plain");
    main->showToastWithMessage(StringTable::text("connecting"), false, MRXToastTypePersistent, 0);
    save("main_toast_persistent");

    // This is a copy of the environment with a 1 ms countdown tick, so the countdown visibly runs
    // within the test; a new main screen is made with it.
    ScreenEnvironment counting = environment();
    counting.countdownTick = std::chrono::milliseconds(1);
    window_.setRootScreen(new ViewController(counting));
    auto *current = static_cast<ViewController *>(window_.rootScreen());
    current->showToastWithMessage(StringTable::text("connecting"), false, MRXToastTypePersistent, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current->toastView() && current->toastView()->isCountingDown(); }, 10000));
    // At a 1 ms tick, 5 ms lets the count move off its start before the shot.
    QTest::qWait(5);
    save("main_toast_reconnect_countdown");

    rig_.networkUp = false;
    current->showToastWithMessage(StringTable::text("failed_to_make_call"), false, MRXToastTypePlain, 0);
    save("main_toast_no_network");
    // The flag is restored so that the logged-out shot is taken with the network up.
    rig_.networkUp = true;

    // The user is cleared before the logout state is shown.
    rig_.app->setLoggedInUser(nullptr);
    current->showLogoutState();
    save("main_logged_out");
}

// At the smallest width of the window, each banner text shows whole on both screens: every line of it
// painted, no part elided, and the banner within the window.
TEST_F(ScreenshotTest, EveryBannerTextShowsWholeAtTheSmallestWidth)
{
    // Only the width is reduced; the height is kept.
    window_.resize(window_.minimumSizeHint().width(), window_.height());
    QCoreApplication::processEvents();
    const QStringList texts = everyBannerText();
    // This guards that the table loaded: with an empty table only the countdown text would remain,
    // giving a size of 1.
    ASSERT_GT(texts.size(), 100);
    // The longest text is chosen by character count; among equals, max_element keeps the first.
    const QString longest = *std::max_element(texts.cbegin(), texts.cend(),
                                              [](const QString &a, const QString &b) { return a.size() < b.size(); });
    const struct {
        const char *screen;
        std::function<RootScreenWidget *()> show;
    } screens[] = {{"login", [this] { return showLogin(); }}, {"main", [this] { return showMain(); }}};
    for (const auto &screen : screens) {
        RootScreenWidget *root = screen.show();
        for (const QString &message : texts) {
            root->showToastWithMessage(message, false, MRXToastTypePersistent, 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return root->toastView() && root->toastView()->message() == message; }))
                << screen.screen << ": " << message.toStdString();
            QCoreApplication::processEvents();
            MRXCustomToastView *toast = root->toastView();
            WrappedLabel *label = toast->messageField();
            EXPECT_TRUE(toast->isVisible()) << screen.screen << ": " << message.toStdString();
            // Joining the shown lines without separators must give back the exact message, so no
            // character may be dropped or replaced by an ellipsis.
            EXPECT_EQ(label->shownLines().join(QString()), message) << screen.screen << ": painted whole";
            // A label shorter than its height for its width would clip its last lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << screen.screen << ": every line of " << message.toStdString();
            // This is the banner's rectangle in window coordinates, compared with the window's own
            // rectangle.
            const QRect onWindow(toast->mapTo(&window_, QPoint(0, 0)), toast->size());
            EXPECT_TRUE(window_.rect().contains(onWindow))
                << screen.screen << ": " << message.toStdString() << " within the window";
            // Only two shots are taken per screen, for example "login_toast_smallest_longest" and
            // "main_toast_smallest_call_refused"; if the refusal text were also the longest, it
            // would be named "longest".
            if (message == longest || message == StringTable::text("call_refused_waiting_to_retry"))
                save(QStringLiteral("%1_toast_smallest_%2")
                         .arg(QLatin1String(screen.screen))
                         .arg(message == longest ? "longest" : "call_refused"));
        }
    }
}

// The name generator gives each run a suffix such as "LoginWindowStates/Smallest".
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenStatesScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &size) {
                             return size.param ? "Smallest" : "AsItOpens";
                         });
