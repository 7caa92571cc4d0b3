#include "base/StringTable.h"
#include "support/program/AccessibleTree.h"
#include "support/program/ProgramProcess.h"
#include "support/screenshots/Screenshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>

#include <unistd.h>

namespace {

// What the demo prints to sign in with, and what its back-end and voicemail server give that user.
const QString kEmail = QStringLiteral("alice@example.test");
const QString kPassword = QStringLiteral("pw");
const QString kAccountText = QStringLiteral("acme:localhost");
const QString kUserName = QStringLiteral("Alice Doe");
const QString kUnreadVoicemails = QStringLiteral("2");
const QString kEchoNumber = QStringLiteral("1002");
// Handed through the demo to the program, after the demo's own.
const QStringList kProgramArguments{QStringLiteral("--sip-port"), QStringLiteral("5062")};
// AT-SPI's role of a menu's entries, those of the menu bar among them.
constexpr int kMenuItem = 35;

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<qint64> allProcesses()
{
    QList<qint64> pids;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number)
            pids.append(pid);
    }
    return pids;
}

// The parent's id from /proc/PID/stat, whose second field (the name in brackets) may hold blanks.
qint64 parentOf(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

QByteArray environmentEntry(qint64 pid, const QByteArray &name)
{
    for (const QByteArray &entry : readProcFile(pid, "environ").split('\0'))
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    return {};
}

// The process's id in its own process namespace, the one it tells the X server and the buses:
// the last of the ids /proc/PID/status lists, from the outermost namespace in.
qint64 idInItsNamespace(qint64 pid)
{
    for (const QByteArray &line : readProcFile(pid, "status").split('\n'))
        if (line.startsWith("NSpid:"))
            return line.mid(6).simplified().split(' ').last().toLongLong();
    return pid;
}

QByteArray namespaceOf(qint64 pid, const char *kind)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/%2").arg(pid).arg(QLatin1String(kind))).toUtf8();
}

// The processes that inherited this environment entry: everything the demo started carries it.
QList<qint64> processesWithEnvironment(const QByteArray &name, const QByteArray &value)
{
    QList<qint64> found;
    for (qint64 pid : allProcesses())
        if (environmentEntry(pid, name) == value)
            found.append(pid);
    return found;
}

// A chart is drawn when the view is no longer one colour: axes, grid and lines on the background.
bool showsADrawing(const QRect &box)
{
    const QImage image
        = QGuiApplication::primaryScreen()->grabWindow(0, box.x(), box.y(), box.width(), box.height()).toImage();
    QHash<QRgb, qsizetype> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y)];
    qsizetype background = 0;
    for (qsizetype count : std::as_const(colours))
        background = std::max(background, count);
    const qsizetype all = qsizetype(image.width()) * image.height();
    return colours.size() > 8 && (all - background) * 100 > all;
}

// scripts/demo with the real program under an X display of the test's own and nothing else: no
// session bus, no sound server, no NetworkManager, no runtime folder. The demo must bring what is
// missing; the program is driven through its accessible tree as a screen reader would.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary_.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PULSE_SERVER"})
            environment.remove(QLatin1String(name));
        // The demo's folder is made here, so the test can see it go; every process the demo
        // starts inherits this entry.
        environment.insert(QStringLiteral("TMPDIR"), temporary_.path());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        demo_.setProcessEnvironment(environment);
        sinceStart_.start();
        demo_.start(QStringLiteral(SCRIPTS_DIR "/demo"), QStringList{ProgramProcess::binary()} + kProgramArguments);
        ASSERT_TRUE(demo_.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return (program_ = findProgram()).has_value(); }, 60000))
            << standardError().toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !(window_ = windowOf(idInItsNamespace(*program_))).isEmpty(); }, 30000))
            << standardError().toStdString();
        // A figure for the record, not a bound: how long a newcomer waits for the first window.
        std::cout << "demo: login window shown " << sinceStart_.elapsed() << " ms after the demo started\n";
        // The demo's folder is seen from inside its namespace only.
        tree_.emplace(idInItsNamespace(*program_),
                      QString::fromUtf8(environmentEntry(*program_, "DBUS_SESSION_BUS_ADDRESS")),
                      QStringLiteral("/proc/%1/root").arg(*program_));
        ASSERT_TRUE(tree_->attach()) << standardError().toStdString();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << standardError().right(8000).toStdString();
        if (demo_.state() != QProcess::NotRunning) {
            demo_.terminate();
            demo_.waitForFinished(15000);
        }
        // What a failed run left is ended here, so it does not outlive the test.
        for (qint64 pid : demoProcesses())
            ::kill(pid, SIGKILL);
    }

    QList<qint64> demoProcesses() const { return processesWithEnvironment("TMPDIR", temporary_.path().toUtf8()); }

    QString standardError()
    {
        standardError_ += QString::fromUtf8(demo_.readAllStandardError());
        return standardError_;
    }

    std::optional<qint64> findProgram() const
    {
        const QString binary = QFileInfo(ProgramProcess::binary()).canonicalFilePath();
        for (qint64 pid : allProcesses())
            if (parentOf(pid) == demo_.processId()
                && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == binary)
                return pid;
        return std::nullopt;
    }

    static QString windowOf(qint64 pid)
    {
        QString ids;
        return ProgramProcess::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(pid)},
                                       &ids)
            ? ids.split(QLatin1Char('\n')).last()
            : QString();
    }

    void screenshot(const QString &name) { EXPECT_TRUE(saveWindowScreenshot(window_.toULongLong(), "demo_" + name)); }

    void press(const QString &name, const QString &within = {})
    {
        const auto button = tree_->waitForButton(name, within);
        ASSERT_TRUE(button) << "no button " << name.toStdString();
        ASSERT_TRUE(tree_->press(*button)) << name.toStdString();
    }

    // Focus through the control's own action, then the space bar typed into the window.
    void pressByKeyboard(const QString &name)
    {
        const auto control = tree_->waitFor(name);
        ASSERT_TRUE(control) << "no control " << name.toStdString();
        ASSERT_TRUE(tree_->doAction(*control, QStringLiteral("SetFocus"))) << name.toStdString();
        // No window manager runs: the window gets the keyboard focus directly.
        ASSERT_TRUE(ProgramProcess::xdotool({QStringLiteral("windowfocus"), window_}));
        ASSERT_TRUE(ProgramProcess::xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    }

    void type(const QString &field, const QString &value)
    {
        const auto node = tree_->waitFor(field);
        ASSERT_TRUE(node) << "no field " << field.toStdString();
        ASSERT_TRUE(tree_->setText(*node, value)) << field.toStdString();
    }

    void signIn()
    {
        const auto link = tree_->waitFor(text("explicit_configuration"));
        ASSERT_TRUE(link);
        screenshot(QStringLiteral("login"));
        // The link is pressed through its own action when it has one, else as a keyboard user would.
        if (!tree_->press(*link)) {
            ASSERT_NO_FATAL_FAILURE(pressByKeyboard(text("explicit_configuration")));
        }
        ASSERT_NO_FATAL_FAILURE(type(text("email_label"), kEmail));
        ASSERT_NO_FATAL_FAILURE(type(text("password_label"), kPassword));
        ASSERT_NO_FATAL_FAILURE(type(text("account_label"), kAccountText));
        screenshot(QStringLiteral("sign_in_form"));
        ASSERT_NO_FATAL_FAILURE(press(text("login")));
    }

    // The received packets of the statistics table, whose cells follow its header row by row.
    int receivedPackets()
    {
        const auto table = tree_->find(text("stats_table"));
        if (!table)
            return -1;
        const QStringList cells = tree_->childNames(*table);
        const qsizetype row = cells.indexOf(QStringLiteral("Packets"));
        return row >= 0 && row + 2 < cells.size() ? cells.at(row + 2).toInt() : -1;
    }

    std::optional<AccessibleTree::Node> waitForMenuItem(const QString &name)
    {
        std::optional<AccessibleTree::Node> item;
        const auto isItem
            = [&name](const AccessibleTree::Node &node) { return node.role == kMenuItem && node.name == name; };
        return QTest::qWaitFor([&] { return (item = tree_->findMatching(isItem)).has_value(); }) ? item : std::nullopt;
    }

    // From the menu bar, as a screen reader opens a menu and picks its item.
    void quit()
    {
        const auto menu = waitForMenuItem(text("telvo_office"));
        ASSERT_TRUE(menu);
        ASSERT_TRUE(tree_->doAction(*menu, QStringLiteral("ShowMenu")));
        const auto item = waitForMenuItem(text("quit_telvo_office"));
        ASSERT_TRUE(item);
        ASSERT_TRUE(tree_->press(*item));
    }

    // No blanks: PulseAudio takes the demo's folder in its module arguments.
    QTemporaryDir temporary_{QDir::tempPath() + QStringLiteral("/demo-test-XXXXXX")};
    QProcess demo_;
    QElapsedTimer sinceStart_;
    QString standardError_;
    std::optional<qint64> program_;
    QString window_;
    std::optional<AccessibleTree> tree_;
};

} // namespace

TEST_F(DemoTest, SignsInCallsTheEchoShowsItsStatisticsAndLeavesNothingBehind)
{
    const QList<QByteArray> arguments = readProcFile(*program_, "cmdline").split('\0');
    EXPECT_TRUE(arguments.contains(QByteArrayLiteral("--data-dir")));
    EXPECT_EQ(QString::fromUtf8(arguments.mid(arguments.size() - 3, 2).join(' ')), kProgramArguments.join(' '))
        << "the program's own arguments pass through";
    ASSERT_NO_FATAL_FAILURE(signIn());
    QElapsedTimer sincePress;
    sincePress.start();
    const auto name = tree_->waitFor(kUserName, {}, 30000);
    ASSERT_TRUE(name) << "the main window names the user";
    std::cout << "demo: main window " << sincePress.elapsed() << " ms after Sign In was pressed\n";
    const QString voicemail
        = QStringLiteral("%1, %2 %3").arg(text("tab_voicemail"), kUnreadVoicemails, text("accessible_unread_messages"));
    EXPECT_TRUE(tree_->waitForButton(voicemail, {}, 20000)) << "the voicemail button counts the new messages";
    screenshot(QStringLiteral("signed_in"));

    // A tab button's own action toggles it without selecting the tab: chosen as a keyboard user does.
    ASSERT_NO_FATAL_FAILURE(pressByKeyboard(text("tab_dial")));
    ASSERT_NO_FATAL_FAILURE(type(text("number_to_dial"), kEchoNumber));
    ASSERT_NO_FATAL_FAILURE(press(text("call_number")));
    const QString midCall = text("call_in_progress");
    ASSERT_TRUE(tree_->waitFor(midCall, {}, 20000)) << "the echo answers";
    screenshot(QStringLiteral("mid_call"));

    ASSERT_NO_FATAL_FAILURE(press(text("call_statistics"), midCall));
    ASSERT_TRUE(tree_->waitFor(text("stats_window_title")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return receivedPackets() > 0; }, 20000)) << "RTP comes back from the echo";
    // The figure, which says what it is in its description and the value in its name.
    const auto loss = [&] {
        return tree_->findMatching(
            [](const AccessibleTree::Node &node) { return node.description == text("stats_rx_loss"); });
    };
    ASSERT_TRUE(loss());
    EXPECT_TRUE(QTest::qWaitFor([&] { return loss() && loss()->name == QStringLiteral("0.00"); }, 15000))
        << "receive loss " << (loss() ? loss()->name.toStdString() : std::string());
    const auto chart = tree_->waitFor(text("stats_chart"));
    ASSERT_TRUE(chart);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsADrawing(chart->extents); }, 20000)) << "the chart is drawn";
    EXPECT_FALSE(tree_->find(text("stats_chart_unavailable")));
    QString statisticsWindow;
    ASSERT_TRUE(
        ProgramProcess::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^%1$").arg(text("stats_window_title"))},
                                &statisticsWindow));
    EXPECT_TRUE(saveWindowScreenshot(statisticsWindow.split('\n').last().toULongLong(), "demo_statistics"));

    ASSERT_NO_FATAL_FAILURE(press(text("end_call"), midCall));
    EXPECT_TRUE(tree_->waitForGone(midCall));
    ASSERT_NO_FATAL_FAILURE(quit());

    ASSERT_TRUE(demo_.waitForFinished(30000));
    EXPECT_EQ(demo_.exitCode(), 0) << standardError().toStdString();
    // What the demo wrote before the program's own output (its lines are blank, indented or start
    // with "Demo:"; the program's log lines go to its log file): the sign-in values and what to try,
    // once, and as root the one line about the web engine's sandbox.
    QStringList introductionLines;
    for (const QString &line : standardError().split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("Demo: ")))
            break;
        introductionLines << line;
    }
    const QString introduction = introductionLines.join(QLatin1Char('\n'));
    for (const QString &value : {kEmail, kAccountText, kEchoNumber})
        EXPECT_EQ(introduction.count(value), 1) << value.toStdString() << "\n" << introduction.toStdString();
    EXPECT_TRUE(introduction.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(kPassword))));
    EXPECT_EQ(introduction.count(QStringLiteral("sandbox")), ::geteuid() == 0 ? 1 : 0);
    EXPECT_TRUE(QDir(temporary_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "the demo's files go with it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return demoProcesses().isEmpty(); }, 10000)) << "nothing of the demo runs on";
}

// Killed outright once signed in, the demo has no say: its processes, its namespace with its mounts
// and its folder must go with it all the same.
TEST_F(DemoTest, KilledOutrightItLeavesNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(tree_->waitFor(kUserName, {}, 30000)) << "signed in";
    const QByteArray mounts = namespaceOf(*program_, "mnt");
    const QByteArray network = namespaceOf(*program_, "net");
    ASSERT_FALSE(mounts.isEmpty());
    ASSERT_NE(mounts, namespaceOf(::getpid(), "mnt")) << "the demo runs in a namespace of its own";
    tree_.reset();

    ASSERT_EQ(::kill(demo_.processId(), SIGKILL), 0);
    ASSERT_TRUE(demo_.waitForFinished(10000));
    const auto left = [&] {
        QStringList names;
        for (qint64 pid : allProcesses())
            if (environmentEntry(pid, "TMPDIR") == temporary_.path().toUtf8() || namespaceOf(pid, "mnt") == mounts
                || namespaceOf(pid, "net") == network)
                names << QStringLiteral("%1 %2").arg(pid).arg(QString::fromUtf8(readProcFile(pid, "comm")).trimmed());
        return names;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, 10000))
        << "still running: " << left().join(", ").toStdString();
    QFile ownMounts(QStringLiteral("/proc/self/mounts"));
    ASSERT_TRUE(ownMounts.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ownMounts.readAll().contains(temporary_.path().toUtf8()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QDir(temporary_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }, 10000))
        << QDir(temporary_.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               .join(", ")
               .toStdString();
}
