#include "ui/AppDelegate.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "platform/SystemSleepSource.h"
#include "services/AppManager.h"
#include "services/MRXLogManager.h"
#include "services/ProblemReport.h"
#include "services/SystemDescription.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXSettingsManager.h"
#include "ui/CustomWindow.h"
#include "ui/ShellScreens.h"
#include "ui/SingleSignOn.h"
#include "ui/UpdateChecker.h"
#include "ui/controls/Mnemonics.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/main/ViewController.h"
#include "ui/preferences/MRXCustomEULAWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QThreadPool>
#include <QtConcurrent/qtconcurrenttask.h>
#include <QtDebug>

namespace {

const QString kUrlScheme = QStringLiteral("telvooffice");

bool isSignedInOrSigningIn(MRXConnectionState state)
{
    switch (state) {
    case ConnectionStateSipLoggedIn:
    case ConnectionStateSipLoginInProgress:
    case ConnectionStateSipLogoutInProgress:
        return true;
    default:
        return false;
    }
}

} // namespace

AppDelegate::AppDelegate(Services services, QObject *parent)
    : QObject(parent)
    , services_(std::move(services))
    , window_(new CustomWindow)
{
}

AppDelegate::~AppDelegate()
{
    // The follow-up uses the log manager, which the program destroys after this object.
    crashFollowUp_.waitForFinished();
    delete window_;
}

QMenuBar *AppDelegate::menuBar() const
{
    return window_->menuBar();
}

void AppDelegate::applicationDidFinishLaunching()
{
    connect(&services_.sleepSource, &SystemSleepSource::willSleep, this, &AppDelegate::receiveSleepNote);
    connect(&services_.sleepSource, &SystemSleepSource::didWake, this, &AppDelegate::receiveWakeNote);
    // The settings tab refreshes its greeting whenever the program comes to the front.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            NotificationCenter::defaultCenter().post(QStringLiteral("UpdateGreetingsNotification"));
    });
    writeLaunchBanner();
    services_.updateChecker.checkForUpdatesInBackground();
    configureCrashReporter();
    localizeTheMenuOptions();
    showLoginWindow();
    window_->show();
}

void AppDelegate::writeLaunchBanner()
{
    const QString line = QStringLiteral("**********************************************");
    APP_LOG_INFO(line);
    APP_LOG_INFO(QStringLiteral("New Launch : Application is launched"));
    APP_LOG_INFO(QStringLiteral("Running on %1").arg(SystemDescription::getOSVersion()));
    APP_LOG_INFO(line);
}

void AppDelegate::configureCrashReporter()
{
    MRXLogManager *logs = &services_.logManager;
    if (logs->initializeCrashReporterAndCheckForCrashes())
        crashFollowUp_ = QtConcurrent::task([logs] { logs->handleCrashReport(); })
                             .onThreadPool(*QThreadPool::globalInstance())
                             .withPriority(QThread::LowPriority)
                             .spawn();
}

void AppDelegate::showLoginWindow()
{
    APP_LOG_INFO(QStringLiteral("Showing the login window"));
    MRXLoginViewController *login = services_.screens.makeLoginScreen();
    connect(login, &RootScreenWidget::mainWindowRequested, this, &AppDelegate::showMainWindow, Qt::QueuedConnection);
    window_->setRootScreen(login);
    login->initiateLoadingOfLoginViews();
}

void AppDelegate::showMainWindow()
{
    APP_LOG_INFO(QStringLiteral("Showing the main window"));
    ViewController *main = services_.screens.makeMainScreen(window_);
    connect(main, &RootScreenWidget::loginWindowRequested, this, &AppDelegate::showLoginWindow, Qt::QueuedConnection);
    window_->setRootScreen(main);
    main->focusSelectedTab();
}

void AppDelegate::handleSecondStart(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QUrl url(argument);
        if (url.scheme() == kUrlScheme)
            handleGetURL(url);
    }
    window_->bringToFront();
}

void AppDelegate::handleGetURL(const QUrl &url)
{
    // An authorisation answer is a few hundred characters; anything this long is not one.
    constexpr qsizetype kMaximumUrlLength = 8192;
    const qsizetype length = url.toEncoded().size();
    if (length > kMaximumUrlLength) {
        qWarning("A handed-over URL of %lld characters is refused: at most %lld are accepted", qlonglong(length),
                 qlonglong(kMaximumUrlLength));
        return;
    }
    if (services_.singleSignOn.handleAuthURL(url))
        return;
    // Only the scheme, host and path: the user name, password and query are not for the console.
    qInfo().noquote() << QStringLiteral("URL: %1").arg(
        url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

void AppDelegate::receiveSleepNote()
{
    APP_LOG_INFO(QStringLiteral(" ----- SYSTEM WENT TO SLEEP MODE : %1").arg(QStringLiteral("PrepareForSleep")));
    AppManager &app = services_.appManager;
    if (app.appLogoutType() != eAppLogoutTypeAborted && app.appLogoutType() != eAppLogoutTypeUserSignOut) {
        APP_LOG_INFO(QStringLiteral("setting Logout type to eAppLogoutTypeSystemSleep"));
        app.setAppLogoutType(eAppLogoutTypeSystemSleep);
    }
    const bool registered = isSignedInOrSigningIn(services_.connectionManager.currentConnectionState());
    services_.connectionManager.handleAfterSystemSleep();
    if (!registered) {
        services_.sleepSource.releaseSleepDelay();
        return;
    }
    // The un-REGISTER leaves with the next iterations of the SIP stack; its report follows a
    // fixed time later, and the delay covers both.
    QTimer::singleShot(services_.unregistrationWait, &services_.sleepSource, &SystemSleepSource::releaseSleepDelay);
}

void AppDelegate::receiveWakeNote()
{
    APP_LOG_INFO(QStringLiteral(" ---- SYSTEM WOKE UP : %1").arg(QStringLiteral("PrepareForSleep")));
    AppManager &app = services_.appManager;
    if (app.appLogoutType() != eAppLogoutTypeSystemSleep)
        return;
    app.setAppLogoutType(eAppLogoutTypeNone);
    services_.connectionManager.handleAfterSystemWakeUp();
}

void AppDelegate::reportProblem()
{
    ProblemReport(services_.logManager, ProblemReport::defaultMail(services_.supportEmailAddress))
        .reportProblem([self = QPointer<AppDelegate>(this)](bool mailed) {
            if (mailed || !self)
                return;
            // Without a mail program the archive is still of use: say where it is.
            const QString archive = MRXLogManager::getZipFileDirectory();
            const QString title = StringTable::text(QStringLiteral("report_problem"));
            if (QFileInfo::exists(archive))
                self->showMessage(title,
                                  StringTable::text(QStringLiteral("problem_report_not_mailed"))
                                      .arg(QDir::toNativeSeparators(archive), self->services_.supportEmailAddress));
            else
                self->showMessage(title, StringTable::text(QStringLiteral("problem_report_failed")));
        });
}

void AppDelegate::signOut()
{
    if (auto *screen = window_->rootScreen())
        screen->performLogoutForType(eAppLogoutTypeUserSignOut);
}

void AppDelegate::quit()
{
    if (quitting_)
        return;
    quitting_ = true;
    window_->hide();
    MRXSettingsManager &connection = services_.connectionManager;
    const MRXConnectionState state = connection.currentConnectionState();
    if (state == ConnectionStateSipLoggedIn) {
        connection.logout();
        whenUnregistered([this] { emit quitRequested(); });
        return;
    }
    if (state != ConnectionStateIdle && state != ConnectionStateSipLoggedOut)
        connection.abortConnection();
    emit quitRequested();
}

void AppDelegate::whenUnregistered(std::function<void()> then)
{
    auto *waiting = new QObject(this);
    auto finish = [waiting, then] {
        if (waiting->property("done").toBool())
            return;
        waiting->setProperty("done", true);
        waiting->deleteLater();
        then();
    };
    connect(&services_.connectionManager, &MRXSettingsManager::connectionStateChanged, waiting,
            [finish](MRXConnectionState state) {
                if (state != ConnectionStateSipLogoutInProgress)
                    finish();
            });
    QTimer::singleShot(services_.unregistrationWait, waiting, finish);
}

void AppDelegate::showPreferences()
{
    if (!preferences_) {
        preferences_ = services_.screens.makePreferences(window_);
        preferences_->setAttribute(Qt::WA_DeleteOnClose);
    }
    preferences_->show();
    preferences_->raise();
    preferences_->activateWindow();
}

void AppDelegate::showLicence()
{
    auto *licence = new MRXCustomEULAWindowController(window_);
    licence->setAttribute(Qt::WA_DeleteOnClose);
    licence->show();
}

void AppDelegate::showMessage(const QString &title, const QString &text)
{
    // Window-modal and not waited for: the program goes on while it is shown.
    auto *box = new QMessageBox(QMessageBox::Information, QString(title).remove(QStringLiteral("…")), text,
                                QMessageBox::Ok, window_);
    // The text may carry outside words (the update feed's version, a folder's name): shown as written.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void AppDelegate::hideOtherWindows()
{
    QWidget *active = QApplication::activeWindow() ? QApplication::activeWindow() : window_;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const bool ordinary = window->windowType() == Qt::Window || window->windowType() == Qt::Dialog;
        if (ordinary && window != active && window->isVisible() && !window->isModal()) {
            window->hide();
            hiddenWindows_ << window;
        }
    }
}

void AppDelegate::showAllWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(hiddenWindows_))
        if (window)
            window->show();
    hiddenWindows_.clear();
    window_->bringToFront();
}

void AppDelegate::showAbout()
{
    // Opened without a local event loop of its own, so nothing is held while it shows.
    auto *about = new QMessageBox(
        QMessageBox::Information, StringTable::text(QStringLiteral("about_telvo_office")),
        StringTable::text(QStringLiteral("about_text")).arg(SystemDescription::getApplicationVersion()),
        QMessageBox::Ok, window_);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void AppDelegate::localizeTheMenuOptions()
{
    QMenuBar *bar = window_->menuBar();
    // Alt-key letters are unique within the menu bar and within each menu.
    QHash<QMenu *, QString> takenInMenu;
    auto addAction = [&takenInMenu](QMenu *menu, const char *key, const QKeySequence &shortcut, auto slot) {
        QAction *action = menu->addAction(Mnemonics::marked(StringTable::text(QLatin1String(key)), takenInMenu[menu]));
        action->setObjectName(QLatin1String(key));
        action->setShortcut(shortcut);
        QObject::connect(action, &QAction::triggered, slot);
        return action;
    };
    QString takenInBar;
    auto addMenu = [bar, &takenInBar](const char *key) {
        QMenu *menu = bar->addMenu(Mnemonics::marked(StringTable::text(QLatin1String(key)), takenInBar));
        // The bar forgets the menu once an item is chosen: it would otherwise stay current, and
        // opening the same menu again (the screen reader's ShowMenu) would do nothing.
        QObject::connect(menu, &QMenu::triggered, bar, [bar] { bar->setActiveAction(nullptr); });
        menu->setObjectName(QLatin1String(key));
        return menu;
    };
    auto sendToFocus = [](const char *method) {
        return [method] {
            if (QWidget *focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, method);
        };
    };

    QMenu *application = addMenu("telvo_office");
    addAction(application, "about_telvo_office", {}, [this] { showAbout(); });
    addAction(application, "check_for_updates", {},
              [checker = &services_.updateChecker] { checker->checkForUpdatesAndTell(); });
    connect(&services_.updateChecker, &UpdateChecker::userCheckFinished, this, [this](const QString &outcome) {
        showMessage(StringTable::text(QStringLiteral("check_for_updates")), outcome);
    });
    addAction(application, "preferences...", QKeySequence(QStringLiteral("Ctrl+,")), [this] { showPreferences(); });
    application->addSeparator();
    addAction(application, "hide_telvo_office", QKeySequence(QStringLiteral("Ctrl+H")), [this] { window_->hide(); });
    addAction(application, "hide_others", {}, [this] { hideOtherWindows(); });
    addAction(application, "show_all", {}, [this] { showAllWindows(); });
    application->addSeparator();
    addAction(application, "sign_out", QKeySequence(QStringLiteral("Ctrl+Shift+O")), [this] { signOut(); });
    application->addSeparator();
    addAction(application, "quit_telvo_office", QKeySequence::Quit, [this] { quit(); });

    QMenu *file = addMenu("file");
    addAction(file, "close", QKeySequence::Close, [this] { window_->close(); });

    QMenu *edit = addMenu("edit");
    addAction(edit, "copy", QKeySequence::Copy, sendToFocus("copy"));
    addAction(edit, "paste", QKeySequence::Paste, sendToFocus("paste"));

    QMenu *windowMenu = addMenu("window");
    addAction(windowMenu, "minimize", QKeySequence(QStringLiteral("Ctrl+M")), [this] { window_->showMinimized(); });

    QMenu *help = addMenu("help");
    addAction(help, "telvo_office_help", {}, [this] {
        showMessage(StringTable::text(QStringLiteral("telvo_office_help")),
                    StringTable::text(QStringLiteral("help_not_available")));
    });
    addAction(help, "report_problem", {}, [this] { reportProblem(); });
    addAction(help, "telvo_office_eula", {}, [this] { showLicence(); });
}
