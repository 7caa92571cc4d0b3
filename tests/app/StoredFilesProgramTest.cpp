/*
 * Plants one troublesome entry at a name in the data folder, starts the real program against it,
 * and checks how the program copes. The entry can be a FIFO, a link to /dev/zero, a folder, an
 * unreadable file, a file of another user, a read-only data folder or a full tmpfs. Each
 * StoredFileCase row supplies the maker function that plants the entry, the launch mode that
 * startFor turns into ProgramWorld options, and the expected outcome. A refusal must exit with
 * code 1 and print the row's line. A start must log the line, stay under a memory ceiling read
 * from /proc, and quit with code 0 on ctrl+q. Rows with keptFile also check that a link's target
 * kept its text.
 */
#include "support/CaseName.h"
#include "support/program/ProgramWorld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// How the program is started: as the test's root user, as root without the right to ignore
// file modes (so a file of another user or a read-only folder stops it as it stops a user), or
// in a mount namespace of its own whose data folder is a small tmpfs filled to the last byte.
enum class Launch { Plain, WithoutFileRights, OnFullDisk };

// Chooses the test's branch: Refuses waits for exit code 1 and never looks for a window; Starts
// waits for the window, the log line and a clean quit.
enum class Outcome { Refuses, Starts };

// One row of the suite, copied by gtest into each instantiated test.
struct StoredFileCase {
    const char *what;
    // Relative to the data folder; "." names the data folder itself, for the read-only and
    // full-disk rows.
    const char *file; // in the data folder
    // Called once with the absolute path before the program starts; returning false fails the test
    // at once.
    std::function<bool(const QString &path)> make;
    Launch launch;
    Outcome outcome;
    // Matched as a substring, so a row may give only the tail of a longer line, such as "Error: a
    // device]".
    const char *line; // on the console or in the log
    // When true, space is pressed in the start-up window before the line is awaited; the
    // single-sign-on record rows set it.
    bool startSingleSignOn = false;
    const char *keptFile = nullptr; // in the data folder, a link's target that must keep its text
};

// gtest prints a parameter through this, so failure output names the case by its what text rather
// than dumping the struct.
void PrintTo(const StoredFileCase &c, std::ostream *out)
{
    *out << c.what;
}

bool fifo(const QString &path)
{
    // Mode 0600; a plain open for reading of a FIFO blocks until a writer appears, which is what
    // the program must not wait on.
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool linkToZero(const QString &path)
{
    // A symbolic link to a character device that yields zero bytes without end.
    return QFile::link("/dev/zero", path);
}

bool folder(const QString &path)
{
    // QDir::mkpath also returns true when the folder already exists.
    return QDir().mkpath(path);
}

bool writable(const QString &path, const QByteArray &content = "text")
{
    // The result of mkpath is not checked; a missing folder shows up as a failed open below.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool unreadable(const QString &path)
{
    // Mode 0 with the content already written; root would still read it, so these rows run
    // WithoutFileRights.
    return writable(path) && QFile::setPermissions(path, {});
}

bool readOnlyFolder(const QString &path)
{
    // Owner read and search only: the program can read what is there but cannot create entries in
    // the folder.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
}

bool ownedByAnotherUser(const QString &path)
{
    // Needs root to chown; 65534 is used for both owner and group, and mode 0600 keeps the file
    // closed to anyone without the ability to ignore file modes.
    return writable(path) && chown(QFile::encodeName(path).constData(), 65534, 65534) == 0
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool nothing(const QString &)
{
    // For the full-disk row the launch mode makes the condition, so nothing is planted.
    return true;
}

const QByteArray kKeptText = "kept";

// A link to a file beside it, kept.txt, whose text must stay as it is.
bool linkToKeptFile(const QString &path)
{
    // kept.txt sits beside the link, so keptFile paths in the rows name the same folder as file.
    const QString kept = QFileInfo(path).dir().filePath(QStringLiteral("kept.txt"));
    return writable(kept, kKeptText) && QFile::link(kept, path);
}

// The entry made at a name in folders of the program's own, made first.
std::function<bool(const QString &)> inItsFolder(bool (*make)(const QString &))
{
    // Nested names such as Telvo-Dizoze/Logs need their folders before a FIFO or link can be made
    // in them.
    return [make](const QString &path) { return folder(QFileInfo(path).path()) && make(path); };
}

// Prefixed to the program's command: setpriv drops both DAC capabilities from the bounding set,
// and "--" ends its own options.
const QStringList kWithoutFileRights{"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};

// The largest resident size the process reached, in kilobytes.
qint64 peakMemoryKb(qint64 pid)
{
    // Must be read while the process still runs; its /proc entry is gone once it exits.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The program in the start-up window with nothing signed in takes about 80 MB at its peak.
constexpr qint64 kUsualMemoryKb = 200 * 1024;

// The start of the program for a case: off the accessibility bus.
ProgramWorld::Launch startFor(Launch launch)
{
    // Every case starts off the accessibility bus; Plain falls through to the default start after
    // the switch.
    switch (launch) {
    case Launch::WithoutFileRights:
        return {.runAs = kWithoutFileRights, .accessible = false};
    case Launch::OnFullDisk:
        return {.dataFolder = ProgramWorld::DataFolder::FullTmpfs, .accessible = false};
    case Launch::Plain:
        break;
    }
    return {.accessible = false};
}

// No registrar: nothing signs in.
class StoredFilesProgramTest : public ::testing::TestWithParam<StoredFileCase> {
protected:
    void SetUp() override { ASSERT_TRUE(world_.start()) << world_.failure(); }

    ProgramWorld world_{{.kamailioOnDemand = true}};
    const QTemporaryDir &dataDir_ = world_.dataFolder;
    ProgramProcess &program_ = *world_.program;
};

TEST_P(StoredFilesProgramTest, StartsOrRefusesWithAClearLineAndQuitFinishes)
{
    const StoredFileCase &c = GetParam();
    // Planted before the program starts, so it meets the entry on its first reads.
    ASSERT_TRUE(c.make(dataDir_.filePath(QString::fromLatin1(c.file)))) << c.file;
    ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::Running, startFor(c.launch))) << world_.failure();

    // Shared by both branches, since a refused start must also leave the link's target untouched.
    const auto expectKeptFile = [&] {
        if (!c.keptFile)
            return;
        QFile kept(dataDir_.filePath(QString::fromLatin1(c.keptFile)));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), kKeptText) << "nothing is written through the link";
    };
    if (c.outcome == Outcome::Refuses) {
        // A FIFO or device that blocked the program would end here with a timeout instead of an
        // exit.
        ASSERT_TRUE(program_.waitForExit()) << "refused at once, no hang";
        EXPECT_EQ(program_.exitCode(), 1);
        EXPECT_TRUE(program_.standardError().contains(QLatin1String(c.line)))
            << program_.standardError().right(3000).toStdString();
        expectKeptFile();
        return;
    }
    ASSERT_TRUE(program_.waitForWindow()) << program_.standardError().right(3000).toStdString();
    if (c.startSingleSignOn) {
        ASSERT_TRUE(program_.keys({"space"})); // the single-sign-on button has the focus
    }
    // Runs after the optional space press, so a line that only appears once sign-on starts can
    // still be seen.
    EXPECT_TRUE(program_.waitForLogLine(QString::fromLatin1(c.line)))
        << program_.standardError().right(3000).toStdString();
    // Taken before quitting, while the process and its /proc status still exist.
    const qint64 peak = peakMemoryKb(program_.processId());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kUsualMemoryKb);
    ASSERT_TRUE(program_.keys({"ctrl+q"}));
    // Waits for the process to end after the quit keys; a worker still reading would keep it from
    // exiting.
    ASSERT_TRUE(program_.waitForExit()) << "Quit finishes: no worker left reading";
    EXPECT_EQ(program_.exitCode(), 0);
    expectKeptFile();
}

// CaseName turns each row into the instantiated test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFilesProgramTest,
    ::testing::Values(
        StoredFileCase{"settings FIFO", "settings.ini", fifo, Launch::Plain, Outcome::Refuses,
                       "cannot be used: a FIFO"},
        StoredFileCase{"settings link to dev zero", "settings.ini", linkToZero, Launch::Plain, Outcome::Refuses,
                       "cannot be used: a device"},
        StoredFileCase{"settings folder", "settings.ini", folder, Launch::Plain, Outcome::Refuses,
                       "cannot be used: a folder"},
        StoredFileCase{"settings unreadable", "settings.ini", unreadable, Launch::WithoutFileRights, Outcome::Refuses,
                       "cannot be used: Permission denied"},
        StoredFileCase{
            "crash report FIFO", "pending_crash.report", fifo, Launch::Plain, Outcome::Starts,
            "Could not load crash report -- Report Discarded (no choice!) -- [Data: 0 bytes, Error: a FIFO]"},
        StoredFileCase{"crash report link to dev zero", "pending_crash.report", linkToZero, Launch::Plain,
                       Outcome::Starts, "Error: a device]"},
        StoredFileCase{"crash report folder", "pending_crash.report", folder, Launch::Plain, Outcome::Starts,
                       "Error: a folder]"},
        StoredFileCase{"crash report unreadable", "pending_crash.report", unreadable, Launch::WithoutFileRights,
                       Outcome::Starts, "Error: Permission denied]"},
        StoredFileCase{"vCard FIFO", "contacts/card.vcf",
                       [](const QString &p) { return folder(QFileInfo(p).path()) && fifo(p); }, Launch::Plain,
                       Outcome::Starts, "Address book file card.vcf skipped: a FIFO"},
        StoredFileCase{"vCard link to dev zero", "contacts/card.vcf",
                       [](const QString &p) { return folder(QFileInfo(p).path()) && linkToZero(p); }, Launch::Plain,
                       Outcome::Starts, "Address book file card.vcf skipped: a device"},
        StoredFileCase{"vCard unreadable", "contacts/card.vcf", unreadable, Launch::WithoutFileRights, Outcome::Starts,
                       "Address book file card.vcf skipped: Permission denied"},
        // A folder is no vCard file: the address book passes it by.
        StoredFileCase{"vCard folder", "contacts/card.vcf", folder, Launch::Plain, Outcome::Starts,
                       "Showing the login window"},
        StoredFileCase{"single sign on record FIFO", ".telvooffice.dat", fifo, Launch::Plain, Outcome::Starts,
                       "Saved creds not read: a FIFO", true},
        StoredFileCase{"single sign on record link to dev zero", ".telvooffice.dat", linkToZero, Launch::Plain,
                       Outcome::Starts, "Saved creds not read: a device", true},
        StoredFileCase{"single sign on record folder", ".telvooffice.dat", folder, Launch::Plain, Outcome::Starts,
                       "Saved creds not read: a folder", true},
        StoredFileCase{"single sign on record unreadable", ".telvooffice.dat", unreadable, Launch::WithoutFileRights,
                       Outcome::Starts, "Saved creds not read: Permission denied", true},
        StoredFileCase{"read only data folder", ".", readOnlyFolder, Launch::WithoutFileRights, Outcome::Starts,
                       "cannot write its log file"},
        StoredFileCase{"log file of another user", "Telvo-Dizoze/Logs/telvo-office.log", ownedByAnotherUser,
                       Launch::WithoutFileRights, Outcome::Starts, "cannot write its log file"},
        StoredFileCase{"full disk", ".", nothing, Launch::OnFullDisk, Outcome::Starts, "cannot write its log file"},
        // Names the program or its libraries open for writing: nothing waits on a FIFO, nothing
        // is written through a link.
        StoredFileCase{"log file FIFO", "Telvo-Dizoze/Logs/telvo-office.log", inItsFolder(fifo), Launch::Plain,
                       Outcome::Starts, "telvo-office.log: a FIFO: logging to the console"},
        StoredFileCase{"log file link to dev zero", "Telvo-Dizoze/Logs/telvo-office.log", inItsFolder(linkToZero),
                       Launch::Plain, Outcome::Starts, "telvo-office.log: a link: logging to the console"},
        StoredFileCase{"log file link to a file", "Telvo-Dizoze/Logs/telvo-office.log", inItsFolder(linkToKeptFile),
                       Launch::Plain, Outcome::Starts, "telvo-office.log: a link: logging to the console", false,
                       "Telvo-Dizoze/Logs/kept.txt"},
        StoredFileCase{"SIP log FIFO", "Telvo-Dizoze/SIP/sip.log", inItsFolder(fifo), Launch::Plain, Outcome::Starts,
                       "sip.log: a FIFO: logging to the console"},
        StoredFileCase{"SIP log link to a file", "Telvo-Dizoze/SIP/sip.log", inItsFolder(linkToKeptFile), Launch::Plain,
                       Outcome::Starts, "sip.log: a link: logging to the console", false, "Telvo-Dizoze/SIP/kept.txt"},
        StoredFileCase{"crash probe FIFO", "pending_crash.report.probe", fifo, Launch::Plain, Outcome::Starts,
                       "Crash Reporter Enabled"},
        StoredFileCase{"crash probe link to a file", "pending_crash.report.probe", linkToKeptFile, Launch::Plain,
                       Outcome::Starts, "Crash Reporter Enabled", false, "kept.txt"},
        StoredFileCase{"settings lock FIFO", "settings.ini.lock", fifo, Launch::Plain, Outcome::Refuses,
                       "settings.ini.lock cannot be used: a FIFO"},
        StoredFileCase{"settings lock link to a file", "settings.ini.lock", linkToKeptFile, Launch::Plain,
                       Outcome::Refuses, "settings.ini.lock cannot be used: a link", false, "kept.txt"}),
    CaseName());

} // namespace
