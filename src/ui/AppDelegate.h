#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class AppManager;
class CustomWindow;
class MRXLogManager;
class MRXSettingsManager;
class QDialog;
class QMenuBar;
class ShellScreens;
class SingleSignOn;
class SystemSleepSource;
class UpdateChecker;

// The program's side of the desktop: start-up after the core is made, the one window and its
// root screens, the menu bar, a URL or an activation from a second start, system sleep and wake,
// the problem report, sign-out and a quit that un-registers first.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Handed over by the window assembly (or a test); every one is given.
    struct Services {
        ShellScreens &screens;
        MRXSettingsManager &connectionManager;
        AppManager &appManager;
        MRXLogManager &logManager;
        SingleSignOn &singleSignOn;
        SystemSleepSource &sleepSource;
        UpdateChecker &updateChecker;
        QString supportEmailAddress;
        // How long a quit or a sleep waits for the un-registration to leave.
        std::chrono::milliseconds unregistrationWait{3000};
    };

    explicit AppDelegate(Services services, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    // A second start's arguments: a "telvooffice:" URL is handled, and the window comes forward.
    void handleSecondStart(const QStringList &arguments);
    void handleGetURL(const QUrl &url);

    void reportProblem();
    void signOut();
    void quit();

    CustomWindow *window() const { return window_; }
    QMenuBar *menuBar() const;

signals:
    void quitRequested();

private:
    void showLoginWindow();
    void showMainWindow();
    void receiveSleepNote();
    void receiveWakeNote();
    void localizeTheMenuOptions();
    void writeLaunchBanner();
    void configureCrashReporter();
    void whenUnregistered(std::function<void()> then);
    void showAbout();
    // A result the user asked for, in a window-modal box.
    void showMessage(const QString &title, const QString &text);
    void showLicence();
    void showPreferences();
    // The program's other windows (preferences, statistics, licence) step aside for the
    // active one, and come back with Show All.
    void hideOtherWindows();
    void showAllWindows();

    Services services_;
    CustomWindow *window_;
    QPointer<QDialog> preferences_;
    QList<QPointer<QWidget>> hiddenWindows_;
    QFuture<void> crashFollowUp_;
    bool quitting_ = false;
};
