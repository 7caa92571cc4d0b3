/*
 * Launches the program under test and drives it from outside. start() builds the command line and
 * environment from settings made beforehand, runs the program, and records the log file's size so
 * later reads see only this start's lines. Keys, clicks and window queries go through the xdotool
 * command. waitForWindow() stores the window id that resizeWindow(), minimumWindowSize() and
 * windowId() use afterwards. Standard error is gathered into standardError_, and the log file is
 * reread on each check.
 */
#include "support/program/ProgramProcess.h"

#include "base/StringTable.h"
#include "support/FakeKazooServer.h"
#include "support/peers/PeerProcess.h"
#include "support/program/AccessibleTree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest/QTest>

ProgramProcess::~ProgramProcess()
{
    PeerProcess::stop(process_, std::chrono::seconds(5), std::chrono::seconds(3));
}

QString ProgramProcess::binary()
{
    return QStringLiteral(PROGRAM_BINARY);
}

QStringList ProgramProcess::argumentsFor(const FakeKazooServer &server, const QString &dataDir)
{
    // Writes every CA certificate of the server as PEM into test-ca.pem in the data folder. If the
    // file cannot be opened it is left unwritten, but the arguments still name it. --data-dir and
    // its value come first, which start() relies on to drop them.
    const QString caFile = QDir(dataDir).filePath(QStringLiteral("test-ca.pem"));
    QFile ca(caFile);
    if (ca.open(QIODevice::WriteOnly)) {
        for (const QSslCertificate &certificate : server.caCertificates())
            ca.write(certificate.toPem());
    }
    return {QStringLiteral("--data-dir"),     dataDir,
            QStringLiteral("--ca-file"),      caFile,
            QStringLiteral("--accounts-url"), server.accountsBaseURL()};
}

bool ProgramProcess::start(const FakeKazooServer &server, const QString &dataDir, const QStringList &extra)
{
    dataDir_ = dataDir;
    // Taken before the process starts, so logWrittenSinceStart() skips lines that earlier starts
    // on the same folder left. A missing file gives 0.
    logSizeAtStart_ = QFileInfo(logFilePath()).size();
    process_.setProgram(command_.constFirst());
    QStringList arguments = argumentsFor(server, dataDir);
    if (defaultDataFolder_)
        arguments = arguments.mid(2); // no --data-dir
    // The command's first entry is the executable. Its own arguments come first, then the
    // program's, then the extra ones.
    process_.setArguments(command_.mid(1) + arguments + extra);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Variables set through setEnvironment() override the test's own variables of the same name.
    environment.insert(environment_);
    if (accessible_)
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    process_.start();
    // Waits up to ten seconds for the process to start; it does not wait for a window.
    return process_.waitForStarted(10000);
}

bool ProgramProcess::xdotool(const QStringList &arguments, QString *output)
{
    // A search walks every window on the display: one that a client destroys meanwhile (the
    // statistics window's chart does, as it loads) ends the walk with an X error and no result.
    const bool search = arguments.value(0) == QLatin1String("search");
    QElapsedTimer walking;
    walking.start();
    // Only a search whose standard error reports an X error is run again, and only while less than
    // five seconds have passed. Each run may take up to fifteen seconds, so the last attempt can
    // end later than that.
    for (;;) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(15000))
            return false;
        if (tool.exitCode() == 0) {
            if (output)
                *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
            return true;
        }
        if (!search || !tool.readAllStandardError().contains("X Error") || walking.hasExpired(5000))
            return false;
    }
}

bool ProgramProcess::waitForWindow(std::chrono::milliseconds timeout)
{
    const bool found = QTest::qWaitFor(
        [this] {
            QString ids;
            if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(process_.processId())},
                         &ids)
                || ids.isEmpty())
                return false;
            // The search may list several windows, and the last id is kept. Until a window is
            // found, window_ keeps its previous value.
            window_ = ids.split(QLatin1Char('\n')).last();
            return true;
        },
        int(timeout.count()));
    // No window manager runs: the focus is given directly, and takes effect at once.
    return found && xdotool({QStringLiteral("windowfocus"), window_});
}

quint64 ProgramProcess::windowTitled(const QString &title) const
{
    QString ids;
    // The title is escaped and anchored, so only a window named exactly `title` matches. With
    // several matches the last id counts; a failed search or empty output gives 0.
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(process_.processId()), QStringLiteral("--name"),
                  QStringLiteral("^%1$").arg(QRegularExpression::escape(title))},
                 &ids)
        || ids.isEmpty())
        return 0;
    return ids.split(QLatin1Char('\n')).last().toULongLong();
}

QList<quint64> ProgramProcess::shownWindows() const
{
    QString ids;
    QList<quint64> shown;
    // xdotool answers with an error when nothing matches.
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(process_.processId())},
                 &ids))
        return shown;
    // Empty lines are dropped, so empty output gives an empty list rather than a single id of 0.
    for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        shown << id.toULongLong();
    return shown;
}

bool ProgramProcess::type(const QString &text)
{
    // Waits five milliseconds between typed characters; keys() waits thirty between key presses.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
}

bool ProgramProcess::keys(const QStringList &names)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + names);
}

bool ProgramProcess::resizeWindow(const QSize &size)
{
    return xdotool(
        {QStringLiteral("windowsize"), window_, QString::number(size.width()), QString::number(size.height())});
}

QSize ProgramProcess::minimumWindowSize() const
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window_, QStringLiteral("WM_NORMAL_HINTS")});
    if (!xprop.waitForFinished(15000))
        return {};
    // Parses the 'minimum size: W by H' line of xprop's output. The result is an empty QSize when
    // xprop does not finish within fifteen seconds or prints no such line.
    static const QRegularExpression minimum(QStringLiteral("minimum size: (\\d+) by (\\d+)"));
    const QRegularExpressionMatch found = minimum.match(QString::fromUtf8(xprop.readAllStandardOutput()));
    return found.hasMatch() ? QSize(found.captured(1).toInt(), found.captured(2).toInt()) : QSize();
}

bool ProgramProcess::click(const QPoint &point)
{
    // Moves the pointer to the screen point first, then clicks button 1 there.
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool ProgramProcess::openSignInForm(AccessibleTree &tree)
{
    // The form comes by a queued call: a window that stalls takes the keys typed meanwhile all at
    // once, before it, on the options screen.
    return keys({QStringLiteral("Tab"), QStringLiteral("space")})
        && tree.waitFor(StringTable::text(QStringLiteral("email_label")), {}, 20000);
}

bool ProgramProcess::typeSignIn(AccessibleTree &tree, const QString &email, const QString &password,
                                const QString &accountText)
{
    // The form's fields in their tab order.
    return openSignInForm(tree) && type(email) && keys({QStringLiteral("Tab")}) && type(password)
        && keys({QStringLiteral("Tab")}) && type(accountText) && keys({QStringLiteral("Return")});
}

QString ProgramProcess::logFileText() const
{
    // A FIFO or a device at the log's name (the stored-file tests put them there) is not read.
    if (!QFileInfo(logFilePath()).isFile())
        return QString();
    QFile log(logFilePath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString ProgramProcess::logFilePath() const
{
    QString dataFolder = dataDir_;
    // With the default data folder, the base comes from XDG_DATA_HOME as set through
    // setEnvironment(), otherwise from the test's own environment. Without it, the folder given to
    // start() is used.
    if (defaultDataFolder_) {
        const QString dataHome = QStringLiteral("XDG_DATA_HOME");
        dataFolder = environment_.value(dataHome, QProcessEnvironment::systemEnvironment().value(dataHome))
            + QStringLiteral("/Telvo/Telvo Office");
    }
    return QDir(dataFolder).filePath(QStringLiteral("Telvo-Dizoze/Logs/telvo-office.log"));
}

QString ProgramProcess::logWrittenSinceStart() const
{
    if (!QFileInfo(logFilePath()).isFile())
        return QString();
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    // A log that rolled over since is this start's alone.
    if (log.size() >= logSizeAtStart_)
        log.seek(logSizeAtStart_);
    return QString::fromUtf8(log.readAll());
}

bool ProgramProcess::waitForLogLine(const QString &text, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(
        [&] {
            // Each try drains standard error into standardError_, so nothing read here is lost to
            // a later standardError() call.
            standardError_ += QString::fromUtf8(process_.readAllStandardError());
            return standardError_.contains(text) || logWrittenSinceStart().contains(text);
        },
        int(timeout.count()));
}

QString ProgramProcess::standardError()
{
    standardError_ += QString::fromUtf8(process_.readAllStandardError());
    return standardError_ + logFileText();
}

bool ProgramProcess::waitForExit(std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, int(timeout.count()));
}

int ProgramProcess::runSecondStart(const QStringList &arguments)
{
    QProcess second;
    second.start(binary(), arguments);
    // A second start that runs past ten seconds is killed and given three more seconds to end.
    if (!second.waitForFinished(10000)) {
        second.kill();
        second.waitForFinished(3000);
        return -1;
    }
    return second.exitCode();
}
