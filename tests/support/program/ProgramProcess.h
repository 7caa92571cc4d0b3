#pragma once

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>

class AccessibleTree;
class FakeKazooServer;

// The real program (build/app/telvo-office) under the test's X server, pointed at the fake
// Kazoo server with a data folder and test CA of its own, and driven like a person would:
// keys typed into its window through the X server (xdotool), results read from its log lines
// (the application log file, written line by line) and what it prints on standard error.
class ProgramProcess {
public:
    ProgramProcess() = default;
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    static QString binary();
    // The arguments a start against this server uses: data folder, test CA, accounts service.
    static QStringList argumentsFor(const FakeKazooServer &server, const QString &dataDir);

    // The program then also shows its accessible tree on the accessibility bus (AccessibleTree).
    void showAccessibleTree() { accessible_ = true; }
    // An environment variable the program starts with (QT_SCALE_FACTOR, ...).
    void setEnvironment(const QString &name, const QString &value) { environment_.insert(name, value); }
    // Starts this command instead of the built program, the program's arguments after it; the
    // command runs the program in its own place (exec), so the process is the program's.
    void setCommand(const QStringList &command) { command_ = command; }
    // Starts without --data-dir: the program keeps its files where it does for a user, under the
    // XDG_DATA_HOME and XDG_CONFIG_HOME it starts with; the data folder given to start() then
    // holds only the test CA.
    void useDefaultDataFolder() { defaultDataFolder_ = true; }
    bool start(const FakeKazooServer &server, const QString &dataDir, const QStringList &extra = {});
    // Waits until the window is mapped and takes the keyboard focus for it.
    bool waitForWindow(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Types text, or presses keys in xdotool's names ("Tab", "Return", "ctrl+q").
    bool type(const QString &text);
    bool keys(const QStringList &names);
    // Sizes the window from outside, as a window manager would; no window manager runs, so the
    // smallest size is the one the window asks for in its size hints (read with xprop).
    bool resizeWindow(const QSize &size);
    QSize minimumWindowSize() const;
    // A left click at that point of the screen.
    bool click(const QPoint &point);
    // From the login window's options screen to its sign-in form, by keyboard; done once the form
    // shows in the accessible tree, so keys typed next reach it.
    bool openSignInForm(AccessibleTree &tree);
    // From the login window's options screen to the signed-in request, by keyboard only.
    bool typeSignIn(AccessibleTree &tree, const QString &email, const QString &password, const QString &accountText);
    // The X window id of the program's window, once waitForWindow found it.
    quint64 windowId() const { return window_.toULongLong(); }
    // The X window id of another shown window of the program with this title, 0 if none.
    quint64 windowTitled(const QString &title) const;
    // The X window ids of every window of the program shown now.
    QList<quint64> shownWindows() const;

    // A line this start wrote, to standard error or to the log file after what earlier starts on the
    // same data folder left there.
    bool waitForLogLine(const QString &text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Everything the program wrote to standard error so far, followed by its application log file.
    QString standardError();
    // The log file, for what must never be in it; empty while its name holds no regular file.
    QString logFileText() const;
    bool waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    int exitCode() const { return process_.exitCode(); }
    qint64 processId() const { return process_.processId(); }
    QProcess &process() { return process_; }

    // Runs a second start with these arguments; its exit code, -1 when it did not end in time.
    static int runSecondStart(const QStringList &arguments);
    // Runs xdotool on the test's display; its output trimmed, false when it failed. A search is walked
    // again when a window went away during it.
    static bool xdotool(const QStringList &arguments, QString *output = nullptr);

private:
    QString logFilePath() const;
    QString logWrittenSinceStart() const;

    QProcess process_;
    QStringList command_{binary()};
    QString dataDir_;
    qint64 logSizeAtStart_ = 0;
    QString window_;
    QString standardError_;
    bool accessible_ = false;
    bool defaultDataFolder_ = false;
    // Added to the test's own environment as it is when the program starts.
    QProcessEnvironment environment_;
};
