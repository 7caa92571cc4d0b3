/*
 * Exercises the log manager against a per-test data folder: the line formatter's exact output, how
 * the stored log level becomes the process-wide mask, which context reaches which file, rolling,
 * zipping, owner-only permissions and the fall-back to standard error when a log file cannot be
 * opened. Many tests build a manager, log through the macros, call flush() and read the folders
 * back with readAll(). Tests that read standard error start CapturedStderr before the manager and
 * read it only after the manager is gone.
 */
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "services/CrashReportStore.h"
#include "services/CrashReporter.h"
#include "services/LogLineFormatter.h"
#include "services/MRXLogManager.h"
#include "support/CaseName.h"
#include "support/TempDataFolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <ostream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Joins every regular file in the folder in name order, so rolled files come out as one text; a
// file that fails to open is skipped and a missing folder gives an empty string.
QString readAll(const QString &folder)
{
    QString text;
    for (const auto &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (QFile file(QDir(folder).filePath(name)); file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    return text;
}

// Keeps a test's flood of lines off the console while it runs.
class SilencedStderr {
public:
    // Saves the real standard error with dup() so the destructor can put it back, then points
    // descriptor 2 at /dev/null; the descriptor from open() is closed once dup2 has copied it.
    SilencedStderr()
        : saved_(dup(STDERR_FILENO))
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~SilencedStderr()
    {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// What the code under test writes to standard error, for the test to read.
class CapturedStderr {
public:
    // Flushes the C stream first so output buffered before the capture still reaches the real
    // console, then redirects descriptor 2 into the temporary file; if the file cannot be opened
    // the descriptor is left alone and text() reads nothing.
    CapturedStderr()
        : saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        if (file_.open())
            dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }

    // Restores the console before reading, which flushes the C stream into the file, then reads
    // from the start; the code under test must be done writing, for example destroyed in an inner
    // scope, before this is called.
    QString text()
    {
        restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    // Runs at most once: saved_ becomes -1 after the descriptor is back, so the destructor's call
    // after text() does nothing.
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    int saved_;
};

class LogManagerTest : public ::testing::Test {
protected:
    // Puts the process-wide mask back so a level set by one test cannot filter lines in the next.
    void TearDown() override { Log::setMask(Log::kDefaultMask); }

    // Each test's log folders and archive lie under this folder's path, as
    // FoldersAndPathsLieInTheDataFolder checks.
    TempDataFolder data;
};

// Builds an application-context message with a fixed timestamp so formatted lines compare exactly;
// the default function text is a full signature with return type and parameters.
LogMessage message(std::uint32_t flag, const QString &text,
                   const char *function = "void MRXSIPManager::registerToServer()")
{
    const auto timestamp = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89)).toMSecsSinceEpoch();
    return {flag, LogContextApp, function, "file.cpp", 1, text, timestamp};
}

} // namespace

TEST(LogLineFormat, LinesByLevelAndText)
{
    struct Case {
        std::uint32_t flag;
        QString text;
        const char *function;
        QString expected;
    };
    // Each row shows one rule: verbose is labelled Info, an empty text drops the arrow, the text
    // EMPTY LINE leaves only the timestamp and a space, and the function is cut to Class::method
    // by removing return type, parameters, static, a lambda suffix and a hyphen in the class name,
    // even when the return type holds a comma.
    const Case cases[] = {
        {LogFlagInfo, "abc", "void MRXSIPManager::registerToServer()",
         "2026-03-04 05:06:07:089 Info      | MRXSIPManager::registerToServer -> abc"},
        {LogFlagVerbose, "v", "void A::b()", "2026-03-04 05:06:07:089 Info      | A::b -> v"},
        {LogFlagError, "e", "void A::b()", "2026-03-04 05:06:07:089 Error     | A::b -> e"},
        {LogFlagWarning, "w", "void A::b()", "2026-03-04 05:06:07:089 Warning    | A::b -> w"},
        {LogFlagDebug, "d", "void A::b()", "2026-03-04 05:06:07:089 Debug     | A::b -> d"},
        {LogFlagInfo, "", "void A::b()", "2026-03-04 05:06:07:089 Info      | A::b"},
        {LogFlagInfo, "EMPTY LINE", "void A::b()", "2026-03-04 05:06:07:089 "},
        {LogFlagInfo, "x", "static QString Sip-Layer::make(const QString &)",
         "2026-03-04 05:06:07:089 Info      | SipLayer::make -> x"},
        {LogFlagInfo, "x", "A::b()::<lambda()>", "2026-03-04 05:06:07:089 Info      | A::b -> x"},
        {LogFlagInfo, "x", "std::map<int, int> A::c(int)", "2026-03-04 05:06:07:089 Info      | A::c -> x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogLineFormatter::format(message(c.flag, c.text, c.function)), c.expected) << c.function;
}

TEST(LogLineFormat, ConsoleKeepsSipLinesUnchanged)
{
    // A SIP-context message comes back verbatim, its own timestamp included, while the application
    // message below still gets the arrow form.
    auto sipLine = message(LogFlagVerbose, "2026-03-04 liblinphone-message: REGISTER sent");
    sipLine.context = LogContextSip;
    EXPECT_EQ(MRXLogManager::formatLogMessage(sipLine), sipLine.text);
    EXPECT_TRUE(MRXLogManager::formatLogMessage(message(LogFlagInfo, "abc")).endsWith("-> abc"));
}

TEST_F(LogManagerTest, MaskIsThirtyOneWhenNothingIsStoredAndTheStoredValueOtherwise)
{
    // A mask that matches neither expectation, so the first check proves construction sets the
    // default of 31 rather than keeping the old value.
    Log::setMask(3);
    {
        MRXLogManager manager;
        EXPECT_EQ(Log::mask(), 31u);
    }
    // The inner scopes destroy each manager before the next one reads the setting anew.
    UserDefaults::setValue("ApplicationLogLevel", 15);
    {
        MRXLogManager manager;
        EXPECT_EQ(Log::mask(), 15u);
    }
}

// One stored ApplicationLogLevel and the mask it must give: -1, as number or text, means every
// bit, while non-numeric text, values below -1 and anything past 32 bits fall back to 31.
struct StoredLevelCase {
    const char *name;
    QVariant stored;
    std::uint32_t mask;
};

// Lets gtest name a failing case by its name instead of its raw bytes.
void PrintTo(const StoredLevelCase &levelCase, std::ostream *out)
{
    *out << levelCase.name;
}

class StoredLogLevel : public LogManagerTest, public ::testing::WithParamInterface<StoredLevelCase> { };

TEST_P(StoredLogLevel, BecomesTheMask)
{
    UserDefaults::setValue("ApplicationLogLevel", GetParam().stored);
    MRXLogManager manager;
    EXPECT_EQ(Log::mask(), GetParam().mask);
}

// The settings file gives every stored number back as text.
INSTANTIATE_TEST_SUITE_P(Values, StoredLogLevel,
                         ::testing::Values(StoredLevelCase{"AllAsNumber", -1, 0xFFFFFFFFu},
                                           StoredLevelCase{"AllAsText", QStringLiteral("-1"), 0xFFFFFFFFu},
                                           StoredLevelCase{"LevelAsText", QStringLiteral("15"), 15u},
                                           StoredLevelCase{"Nothing", 0, 0u},
                                           StoredLevelCase{"NotANumber", QStringLiteral("all"), 31u},
                                           StoredLevelCase{"BelowAll", -2, 31u},
                                           StoredLevelCase{"Beyond32Bits", QStringLiteral("4294967296"), 31u}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogManagerTest, EveryFlagStoredAsTextLogsAfterARestart)
{
    // -1 is synced to the file and the settings are reopened from it, so the level comes back as
    // text as after a restart; with every bit set both verbose lines must reach their files.
    UserDefaults::setValue("ApplicationLogLevel", -1);
    UserDefaults::sync();
    UserDefaults::useFile(data.filePath("settings.ini")); // read back from the file, as at the next start
    MRXLogManager manager;
    APP_LOG_VERBOSE(QStringLiteral("verbose line"));
    SIP_LOG_VERBOSE(QStringLiteral("sip line"));
    manager.flush();
    EXPECT_TRUE(readAll(MRXLogManager::getApplicationLogDirectory()).contains("-> verbose line"));
    EXPECT_EQ(readAll(MRXLogManager::getSIPLogDirectory()), "sip line\n");
}

// The logs, the archive and crash reports hold the user's traffic: no one else may read them.
TEST_F(LogManagerTest, LogFoldersFilesArchiveAndCrashReportsAreTheOwnersAlone)
{
    // Both folders exist, with permissions preset, before the manager starts, so the checks below
    // cover folders it finds rather than ones it creates.
    const QString base = data.filePath("Telvo-Dizoze");
    ASSERT_TRUE(QDir().mkpath(base + "/Logs"));
    ASSERT_TRUE(QFile::setPermissions(base, QFileDevice::Permissions(0x7755)));
    ASSERT_TRUE(QFile::setPermissions(base + "/Logs", QFileDevice::Permissions(0x7755)));
    MRXLogManager manager;
    APP_LOG_INFO(QStringLiteral("line"));
    SIP_LOG_VERBOSE(QStringLiteral("sip line"));
    // The pending report holds junk bytes; handling it is still expected to leave a raw report in
    // the crash folder, the third file counted below.
    QDir().mkpath(MRXLogManager::getCrashLogDirectory());
    CrashReporter reporter(data.filePath("pending.report"));
    QFile pending(reporter.pendingReportPath());
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.write("not a report");
    pending.close();
    manager.flush();
    CrashReportStore(MRXLogManager::getCrashLogDirectory()).handleCrashReport(reporter);
    ASSERT_TRUE(manager.zipLogs());

    // Only owner, group and other bits are compared; Qt's separate bits for the current user are
    // masked off.
    const auto ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(base).permissions() & (ownerOnlyFolder | others), ownerOnlyFolder);
    int files = 0;
    QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files += info.isFile() ? 1 : 0;
        EXPECT_EQ(info.permissions() & (ownerOnlyFolder | others), info.isDir() ? ownerOnlyFolder : ownerOnlyFile)
            << info.filePath().toStdString();
    }
    EXPECT_GE(files, 3) << "two logs and a raw crash report";
    // The archive lies outside the base folder, so it is checked on its own: owner read and write
    // only.
    EXPECT_EQ(QFileInfo(MRXLogManager::getZipFileDirectory()).permissions() & (ownerOnlyFolder | others),
              ownerOnlyFile);
}

TEST_F(LogManagerTest, FoldersAndPathsLieInTheDataFolder)
{
    MRXLogManager manager;
    const QString base = data.filePath("Telvo-Dizoze");
    // Logs and SIP exist right after construction; Crashes is checked after its getter has run.
    EXPECT_EQ(MRXLogManager::getBaseLogDirectory(), base);
    for (const auto &folder : {"Logs", "SIP"})
        EXPECT_TRUE(QDir(base).exists(folder)) << folder;
    EXPECT_EQ(MRXLogManager::getCrashLogDirectory(), base + "/Crashes");
    EXPECT_TRUE(QDir(base).exists("Crashes"));
    EXPECT_EQ(MRXLogManager::getEnvironmentalLogDirectory(), base + "/Logs/EnvironmentalLogs.txt");
    // The archive path is a file beside the base folder in the data folder, not inside it.
    EXPECT_EQ(MRXLogManager::getZipFileDirectory(), data.filePath("Dizoze.logs"));
}

TEST_F(LogManagerTest, LegacyFolderIsRemoved)
{
    QDir(data.path()).mkpath("Telvo_Office/Logs");
    MRXLogManager manager;
    EXPECT_FALSE(QDir(data.path()).exists("Telvo_Office"));
}

TEST_F(LogManagerTest, EachContextReachesOnlyItsFile)
{
    MRXLogManager manager;
    APP_LOG_INFO(QStringLiteral("application line"));
    SIP_LOG_VERBOSE(QStringLiteral("REGISTER sip:example.org SIP/2.0"));
    MRX_LOG(LogFlagInfo, LogContextConsole, QStringLiteral("console only"));
    manager.flush();

    const QString app = readAll(MRXLogManager::getApplicationLogDirectory());
    const QString sip = readAll(MRXLogManager::getSIPLogDirectory());
    // Anchored per line, so one whole line must hold the timestamp, the padded Info level, a
    // function and the arrow.
    EXPECT_TRUE(app.contains(
        QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} Info      \| .+ -> application line\n)",
                           QRegularExpression::MultilineOption)))
        << app.toStdString();
    EXPECT_FALSE(app.contains("REGISTER"));
    EXPECT_FALSE(app.contains("console only"));
    EXPECT_EQ(sip, "REGISTER sip:example.org SIP/2.0\n");
}

TEST_F(LogManagerTest, MaskChangeAppliesAtOnce)
{
    MRXLogManager manager;
    // With mask 1 the error line still passes while the info and SIP verbose lines are dropped;
    // raising it to 31 must count for the very next call.
    manager.changeApplicationLogLevel(1);
    bool evaluated = false;
    // The comma expression sets the flag only if the macro evaluates its argument, showing a
    // filtered call never builds its text.
    APP_LOG_INFO((evaluated = true, QStringLiteral("filtered")));
    SIP_LOG_VERBOSE(QStringLiteral("filtered sip"));
    APP_LOG_ERROR(QStringLiteral("kept"));
    manager.changeApplicationLogLevel(31);
    APP_LOG_INFO(QStringLiteral("back"));
    manager.flush();

    EXPECT_FALSE(evaluated) << "a filtered call must not build its text";
    const QString app = readAll(MRXLogManager::getApplicationLogDirectory());
    EXPECT_FALSE(app.contains("filtered"));
    EXPECT_TRUE(app.contains("-> kept"));
    EXPECT_TRUE(app.contains("-> back"));
    EXPECT_EQ(readAll(MRXLogManager::getSIPLogDirectory()), "");
}

TEST_F(LogManagerTest, FilesRollAtOneMebibyteAndFiveRemain)
{
    MRXLogManager manager;
    // 7 * 1024 * 1024 / 200 gives 36700 lines of 200 characters, at least 7 MiB per folder, more
    // than five files of kMaximumFileSize hold, so the oldest files must have been discarded.
    const QString line(200, QLatin1Char('x'));
    {
        SilencedStderr quiet;
        for (int i = 0; i < 7 * 1024 * 1024 / 200; ++i) {
            APP_LOG_INFO(line);
            SIP_LOG_VERBOSE(line);
        }
        // Flushed inside the scope so anything printed while the buffered lines are written is
        // silenced too.
        manager.flush();
    }
    for (const auto &folder : {MRXLogManager::getApplicationLogDirectory(), MRXLogManager::getSIPLogDirectory()}) {
        const auto files = QDir(folder).entryInfoList(QDir::Files);
        EXPECT_EQ(files.size(), 5) << folder.toStdString();
        for (const auto &file : files)
            EXPECT_LE(file.size(), MRXLogManager::kMaximumFileSize) << file.fileName().toStdString();
    }
}

TEST_F(LogManagerTest, ZipLogsReplacesTheArchiveWithTheWholeLogFolder)
{
    MRXLogManager manager;
    // Called only for its effect of creating the crash folder, which must then appear as a
    // Crashes/ entry.
    MRXLogManager::getCrashLogDirectory();
    APP_LOG_INFO(QStringLiteral("zipped line"));
    // A non-zip file in the archive's place; zipLogs must replace it or zip_open below fails.
    QFile stale(MRXLogManager::getZipFileDirectory());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("not a zip");
    stale.close();

    ASSERT_TRUE(manager.zipLogs());

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(MRXLogManager::getZipFileDirectory()).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    QStringList entries;
    // Entry names are relative to the base folder, so each file keeps its folder as a prefix.
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        entries << QString::fromUtf8(zip_get_name(archive, i, 0));
    zip_close(archive);
    EXPECT_TRUE(entries.contains("Logs/telvo-office.log")) << entries.join(',').toStdString();
    EXPECT_TRUE(entries.contains("SIP/sip.log"));
    EXPECT_TRUE(entries.contains("Crashes/"));
    // After a successful zip getZipLogs is non-empty; the next test expects it empty after a
    // failed one.
    EXPECT_FALSE(manager.getZipLogs().isEmpty());
}

TEST_F(LogManagerTest, ZipLogsFailsWithoutTheBaseFolder)
{
    MRXLogManager manager;
    ASSERT_TRUE(QDir(MRXLogManager::getBaseLogDirectory()).removeRecursively());
    // Asking for the base folder recreates it, so check the result before any path call.
    EXPECT_FALSE(QDir(data.filePath("Telvo-Dizoze")).exists());
    EXPECT_FALSE(manager.zipLogs());
    EXPECT_TRUE(manager.getZipLogs().isEmpty());
}

TEST_F(LogManagerTest, ConsoleGetsOnlyTheLinesMeantForItAlone)
{
    // Started before the manager so anything printed while it starts up is captured too.
    CapturedStderr console;
    {
        MRXLogManager manager;
        APP_LOG_INFO(QStringLiteral("application line"));
        SIP_LOG_VERBOSE(QStringLiteral("REGISTER sip:example.org SIP/2.0"));
        MRX_LOG(LogFlagInfo, LogContextConsole, QStringLiteral("console line"));
        // No file failed to open, so there is nothing to report and file lines must stay off the
        // console.
        EXPECT_TRUE(manager.unwritableLogFile().isEmpty());
    }
    const QString text = console.text();
    EXPECT_TRUE(text.contains("console line")) << text.toStdString();
    EXPECT_FALSE(text.contains("application line"));
    EXPECT_FALSE(text.contains("REGISTER"));
}

struct UnopenableLogCase {
    const char *what;
    const char *blocker; // made a folder (or, ending in "/", a file standing for a folder)
    const char *lostLine; // the line that must reach the console instead
};

void PrintTo(const UnopenableLogCase &c, std::ostream *out)
{
    *out << c.what;
}

class UnopenableLogFile : public LogManagerTest, public ::testing::WithParamInterface<UnopenableLogCase> { };

TEST_P(UnopenableLogFile, LeavesTheProgramRunningAndLoggingToTheConsole)
{
    const UnopenableLogCase &c = GetParam();
    const QString blocker = data.filePath(QString::fromLatin1(c.blocker));
    // A trailing slash means: make the parent folders, then an empty file at the path without the
    // slash, so a file stands where a folder is needed; otherwise mkpath makes a folder where a
    // log file is needed.
    if (blocker.endsWith('/')) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker.chopped(1)).path()));
        QFile file(blocker.chopped(1));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else {
        ASSERT_TRUE(QDir().mkpath(blocker));
    }
    CapturedStderr console;
    QString unwritable;
    {
        MRXLogManager manager;
        unwritable = manager.unwritableLogFile();
        APP_LOG_INFO(QStringLiteral("application line"));
        SIP_LOG_VERBOSE(QStringLiteral("sip line"));
    }
    const QString text = console.text();
    EXPECT_FALSE(unwritable.isEmpty());
    // The warning appears exactly once though two lines were logged, and the line that could not
    // reach its file shows on the console instead.
    EXPECT_EQ(text.count("cannot write its log file"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(c.lostLine))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableLogFile,
    ::testing::Values(UnopenableLogCase{"Logs is a file", "Telvo-Dizoze/Logs/", "application line"},
                      UnopenableLogCase{"log file is a folder", "Telvo-Dizoze/Logs/telvo-office.log",
                                        "application line"},
                      UnopenableLogCase{"SIP log file is a folder", "Telvo-Dizoze/SIP/sip.log", "sip line"}),
    CaseName());
