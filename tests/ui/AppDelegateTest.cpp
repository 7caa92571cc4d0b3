#include "ShellTestBench.h"

#include "base/StringTable.h"
#include "base/WriteFailure.h"
#include "platform/SystemSleepSource.h"
#include "services/CrashReporter.h"
#include "services/MRXLogManager.h"
#include "support/LogCapture.h"
#include "support/windows/ShellRig.h"
#include "ui/AppDelegate.h"
#include "ui/CustomWindow.h"
#include "ui/RootScreenWidget.h"
#include "ui/UpdateChecker.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/login/MRXLoginOptionsViewController.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/login/MRXManualConfigLoginViewController.h"
#include "ui/main/ViewController.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AppDelegateTest : public ShellTestBench {
protected:
    void SetUp() override
    {
        ShellTestBench::SetUp();
        shell_ = std::make_unique<ShellRig>([this] { return environment(); }, wrapper_.restClient());
        delegate_ = std::make_unique<AppDelegate>(shell_->services(*rig_.connection));
        delegate_->applicationDidFinishLaunching();
    }

    QAction *action(const char *name) const { return delegate_->menuBar()->findChild<QAction *>(name); }

    std::unique_ptr<ShellRig> shell_;
    std::unique_ptr<AppDelegate> delegate_;
};

} // namespace

TEST_F(AppDelegateTest, MenuTitlesComeFromTheStringTable)
{
    for (const char *name : {"about_telvo_office", "preferences...", "hide_telvo_office", "hide_others", "show_all",
                             "sign_out", "quit_telvo_office", "close", "copy", "paste", "minimize", "telvo_office_help",
                             "report_problem", "telvo_office_eula"}) {
        QAction *item = action(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(QString(item->text()).remove(QLatin1Char('&')), StringTable::text(QLatin1String(name))) << name;
        EXPECT_TRUE(StringTable::contains(QLatin1String(name))) << name;
    }
    for (const char *name : {"telvo_office", "file", "edit", "window", "help"})
        EXPECT_EQ(QString(delegate_->menuBar()->findChild<QMenu *>(name)->title()).remove(QLatin1Char('&')),
                  StringTable::text(QLatin1String(name)));
}

TEST_F(AppDelegateTest, EveryMenuAndItemHasItsOwnAltKeyAndPreferencesAShortcut)
{
    const auto letters = [](const QList<QAction *> &actions) {
        QStringList keys;
        for (const QAction *action : actions)
            if (!action->isSeparator())
                keys << QKeySequence::mnemonic(action->text()).toString();
        return keys;
    };
    QList<QList<QAction *>> groups{delegate_->menuBar()->actions()};
    for (QMenu *menu : delegate_->menuBar()->findChildren<QMenu *>())
        groups << menu->actions();
    for (const QList<QAction *> &group : groups) {
        const QStringList keys = letters(group);
        EXPECT_FALSE(keys.contains(QString())) << keys.join(' ').toStdString();
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << keys.join(' ').toStdString();
    }
    EXPECT_FALSE(action("preferences...")->shortcut().isEmpty()) << "the shortcut shown is one that works";
    delegate_->window()->show();
    QApplication::setActiveWindow(delegate_->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate_->window()));
    QTest::keyClick(delegate_->window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(shell_->preferencesMade, 1);
}

TEST_F(AppDelegateTest, HideOthersAndShowAllMoveTheOtherWindowsAndHelpSaysItHasNone)
{
    CustomWindow *window = delegate_->window();
    window->show();
    action("preferences...")->trigger();
    QWidget *preferences = window->findChild<QDialog *>();
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preferences->isVisible(); }));
    QApplication::setActiveWindow(window);
    action("hide_others")->trigger();
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_TRUE(window->isVisible());
    action("show_all")->trigger();
    EXPECT_TRUE(preferences->isVisible());

    action("telvo_office_help")->trigger();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = window->findChild<QMessageBox *>()) != nullptr; }));
    EXPECT_EQ(box->text(), StringTable::text("help_not_available"));
}

// An update feed answering markup: the box says the version as written, with no link to follow
// and no picture loaded.
TEST_F(AppDelegateTest, TheUpdateFeedsTextIsShownAsWritten)
{
    const QString version
        = QStringLiteral(R"(<a href="https://example.test/get">9.9</a><img src="https://example.test/i.png">)");
    server_.setSwitch("GET /feed.json", {{"body", QJsonObject{{"version", "9.9"}, {"displayVersion", version}}}});
    UserDefaults::setValue(UpdateChecker::feedURLKey(), server_.accountsBaseURL() + "/feed.json");
    delegate_ = std::make_unique<AppDelegate>(shell_->services(*rig_.connection));
    delegate_->applicationDidFinishLaunching();

    action("check_for_updates")->trigger();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (box = delegate_->window()->findChild<QMessageBox *>()) != nullptr; }, 10000));
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
              StringTable::text("update_available").arg(version));
}

TEST_F(AppDelegateTest, PreferencesOpenOnceAtATime)
{
    action("preferences...")->trigger();
    action("preferences...")->trigger();
    EXPECT_EQ(shell_->preferencesMade, 1);
}

TEST_F(AppDelegateTest, TheAboutBoxOpensWithoutHoldingTheCaller)
{
    action("about_telvo_office")->trigger();
    // Reached only because the box runs no event loop of its own.
    auto *about = delegate_->window()->findChild<QMessageBox *>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), StringTable::text("about_telvo_office"));
    about->accept();
}

TEST_F(AppDelegateTest, ClosingHidesTheWindowAndASecondStartBringsItBack)
{
    CustomWindow *window = delegate_->window();
    ASSERT_TRUE(window->isVisible());
    window->close();
    EXPECT_FALSE(window->isVisible());
    delegate_->handleSecondStart({});
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(qobject_cast<MRXLoginViewController *>(window->rootScreen()), nullptr);
}

TEST_F(AppDelegateTest, SleepAndWakeFollowTheLogoutType)
{
    struct Case {
        unsigned before;
        unsigned afterSleep;
        unsigned afterWake;
    };
    const Case cases[] = {
        {eAppLogoutTypeNone, eAppLogoutTypeSystemSleep, eAppLogoutTypeNone},
        {eAppLogoutTypeUserSignOut, eAppLogoutTypeUserSignOut, eAppLogoutTypeUserSignOut},
        {eAppLogoutTypeNetworkLost, eAppLogoutTypeSystemSleep, eAppLogoutTypeNone},
        {eAppLogoutTypeAborted, eAppLogoutTypeAborted, eAppLogoutTypeAborted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        rig_.app->setAppLogoutType(c.before);
        const int authsBefore = authRequests();
        emit shell_->sleep.willSleep();
        EXPECT_EQ(rig_.app->appLogoutType(), c.afterSleep);
        EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateSystemSleep);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shell_->sleep.releases > 0; }, 10000))
            << "the sleep is never held for long";
        shell_->sleep.releases = 0;
        emit shell_->sleep.didWake();
        EXPECT_EQ(rig_.app->appLogoutType(), c.afterWake);
        emit shell_->sleep.didWake();
        QTest::qWait(50);
        EXPECT_LE(authRequests() - authsBefore, 1) << "two wakes sign in once at most";
    }
}

// A sign-in the user starts after signing out or cancelling is an attempt like any other: a sleep
// interrupts it and the wake resumes it, whether it waited for its answer or for its retry.
TEST_F(AppDelegateTest, ASignInStartedAfterTheSessionEndedIsResumedByTheWake)
{
    struct Case {
        const char *name;
        unsigned ended;
        bool withToken;
        QJsonObject firstAnswer;
        MRXConnectionState asleepFrom;
    };
    const QJsonObject held{{"hold", "first"}};
    const QJsonObject refused{{"status", 503}};
    const Case cases[] = {
        {"form after a sign-out, answer held", eAppLogoutTypeUserSignOut, false, held, ConnectionStateQueryHttp},
        {"form after a cancel, answer held", eAppLogoutTypeAborted, false, held, ConnectionStateQueryHttp},
        {"form after a sign-out, waiting to retry", eAppLogoutTypeUserSignOut, false, refused,
         ConnectionStateWaitForRetry},
        {"token after a sign-out, answer held", eAppLogoutTypeUserSignOut, true, held, ConnectionStateQueryHttp},
    };
    auto *login = qobject_cast<MRXLoginViewController *>(delegate_->window()->rootScreen());
    ASSERT_NE(login, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString step = c.withToken ? "GET /v1/auth/tokeninfo" : "PUT /v1/user_auth";
        const QString path = step.section(' ', 1);
        rig_.login->abortConnection();
        rig_.connection->setNetworkStatus(true);
        rig_.login->updateAndStoreLogoutType(c.ended);
        rig_.sip.listener = nullptr;
        server_.setSwitch(step, c.firstAnswer);
        const qsizetype before = server_.requestsTo(path).size();
        if (c.withToken)
            rig_.login->signInWithAuthToken("SSOJWT", server_.officeHost(), login);
        else
            rig_.login->signInWithUserEmail(kEmail, kPassword, accountText(), true, login);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo(path).size() > before; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.connection->currentConnectionState() == c.asleepFrom; }, 10000));

        emit shell_->sleep.willSleep();
        EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateSystemSleep);
        server_.clearSwitches();
        server_.release("first");
        emit shell_->sleep.didWake();
        EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateQueryHttp)
            << "the wake starts the attempt again";
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000)) << "and it signs in";
    }
    rig_.login->abortConnection();
}

TEST_F(AppDelegateTest, ProblemReportHandsTheTextsToTheMailToolVerbatim)
{
    QTemporaryDir bin;
    const QString record = bin.filePath("record");
    QFile tool(bin.filePath("xdg-email"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record.toUtf8() + "'\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);

    action("report_problem")->trigger();
    QList<QByteArray> arguments;
    // The tool writes its record as it runs: read until the last argument is there.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile recorded(record);
            arguments = recorded.open(QIODevice::ReadOnly) ? recorded.readAll().split('\0') : QList<QByteArray>();
            return arguments.contains("support@example.test");
        },
        15000));
    qputenv("PATH", path);
    EXPECT_TRUE(arguments.contains(StringTable::text("problem_report_mail_subject").toUtf8()));
    EXPECT_TRUE(arguments.contains("support@example.test"));
}

TEST_F(AppDelegateTest, HandedOverUrlsShowNoUserInfoAndOverlongOnesAreRefused)
{
    LogCapture log;
    delegate_->handleGetURL(QUrl("telvooffice://someone:s3cret@auth/path?code=c0de"));
    EXPECT_TRUE(log.contains("URL: telvooffice://auth/path")) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains("s3cret"));
    EXPECT_FALSE(log.contains("someone"));

    delegate_->handleGetURL(QUrl("telvooffice://auth/" + QString(9000, 'a')));
    EXPECT_TRUE(log.contains("is refused")) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains("aaaaaaaaaa"));
}

TEST_F(AppDelegateTest, FailedWriteIsToldOnceInTheWindow)
{
    auto *screen = delegate_->window()->rootScreen();
    ASSERT_NE(screen, nullptr);
    LogCapture log;
    WriteFailure::report("/data/settings.ini", "No space left on device");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->writeFailureNotice() != nullptr; }, 5000));
    EXPECT_EQ(screen->writeFailureNotice()->message(), StringTable::text("stored_file_write_failed"));
    WriteFailure::report("/data/settings.ini", "No space left on device");
    QCoreApplication::processEvents();
    EXPECT_EQ(log.lines().filter("Showing that stored data could not be written").size(), 1)
        << "told once, not at every failed write";
    EXPECT_EQ(log.lines().filter("Could not write /data/settings.ini: No space left on device").size(), 2)
        << "every failure is logged";
}

// The keyring's login collection locked: it refuses the password a manual sign-in saves, and answers
// so while the sign-in is still under way. The window says so once, on the main window the sign-in
// brings rather than on the login screen that it replaces.
TEST_F(AppDelegateTest, APasswordTheKeyringRefusedIsToldOnceOnTheMainWindow)
{
    QDBusInterface keyring("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service");
    const QDBusMessage locked = keyring.call(
        "Lock",
        QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")}));
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();
    LogCapture log;
    auto *login = qobject_cast<MRXLoginViewController *>(delegate_->window()->rootScreen());
    ASSERT_NE(login, nullptr);
    ASSERT_NE(login->optionsScreen(), nullptr);
    emit login->optionsScreen()->userDidSelectSignInOption(MRXLoginOptionsViewController::kManualFormOption);
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->manualScreen() != nullptr; }, 10000));
    MRXManualConfigLoginViewController *form = login->manualScreen();
    form->emailField()->setText(kEmail);
    form->passwordField()->setText(kPassword);
    form->accountField()->setText(accountText());
    form->signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("could not be kept in the keyring"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyRegister();

    ViewController *main = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (main = qobject_cast<ViewController *>(delegate_->window()->rootScreen())) != nullptr; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return main->toastView() && main->toastView()->message() == StringTable::text("keyring_password_not_kept");
        },
        5000))
        << (main->toastView() ? main->toastView()->message().toStdString() : std::string("no toast"));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.lines().filter("Show toast Message : " + StringTable::text("keyring_password_not_kept")).size(), 1);
}

// The crash report follow-up runs on the pool with the log manager: quitting while it runs
// (the delegate, then the log manager destroyed) must wait for it. Repeated, so a sanitizer
// build sees any use of a destroyed object.
TEST_F(AppDelegateTest, QuitDuringTheCrashFollowUpWaitsForIt)
{
    delegate_.reset();
    for (int run = 0; run < 10; ++run) {
        QFile pending(CrashReporter::sharedReporter().pendingReportPath());
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write(QByteArray(512 * 1024, 'x'));
        pending.close();
        auto logs = std::make_unique<MRXLogManager>();
        auto delegate = std::make_unique<AppDelegate>(AppDelegate::Services{.screens = *shell_,
                                                                            .connectionManager = *rig_.connection,
                                                                            .appManager = *rig_.app,
                                                                            .logManager = *logs,
                                                                            .singleSignOn = singleSignOn_,
                                                                            .sleepSource = shell_->sleep,
                                                                            .updateChecker = shell_->updates});
        delegate->applicationDidFinishLaunching();
        delegate.reset();
        logs.reset();
        EXPECT_FALSE(pending.exists()) << "the follow-up ran to its end, run " << run;
    }
}
