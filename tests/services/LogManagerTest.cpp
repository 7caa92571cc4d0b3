#include "base/Log.h"
#include "base/UserDefaults.h"
#include "services/LogLineFormatter.h"
#include "services/MRXLogManager.h"
#include "support/TempDataFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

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

class LogManagerTest : public ::testing::Test {
protected:
    void TearDown() override { Log::setMask(Log::kDefaultMask); }

    TempDataFolder data;
};

LogMessage message(std::uint32_t flag, const QString &text, const char *function = "void MRXSIPManager::registerToServer()")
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
    const Case cases[] = {
        {LogFlagInfo, "abc", "void MRXSIPManager::registerToServer()",
         "2026-03-04 05:06:07:089 Info      | MRXSIPManager::registerToServer -> abc"},
        {LogFlagVerbose, "v", "void A::b()", "2026-03-04 05:06:07:089 Info      | A::b -> v"},
        {LogFlagError, "e", "void A::b()", "2026-03-04 05:06:07:089 Error     | A::b -> e"},
        {LogFlagWarning, "w", "void A::b()", "2026-03-04 05:06:07:089 Warning    | A::b -> w"},
        {LogFlagDebug, "d", "void A::b()", "2026-03-04 05:06:07:089 Debug     | A::b -> d"},
        {LogFlagInfo, "", "void A::b()", "2026-03-04 05:06:07:089 Info      | A::b"},
        {LogFlagInfo, "EMPTY LINE", "void A::b()", "2026-03-04 05:06:07:089 "},
        {LogFlagInfo, "x", "static QString Sip-Layer::make(const QString &)", "2026-03-04 05:06:07:089 Info      | SipLayer::make -> x"},
        {LogFlagInfo, "x", "A::b()::<lambda()>", "2026-03-04 05:06:07:089 Info      | A::b -> x"},
        {LogFlagInfo, "x", "std::map<int, int> A::c(int)", "2026-03-04 05:06:07:089 Info      | A::c -> x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogLineFormatter::format(message(c.flag, c.text, c.function)), c.expected) << c.function;
}

TEST(LogLineFormat, ConsoleKeepsSipLinesUnchanged)
{
    auto sipLine = message(LogFlagVerbose, "2026-03-04 liblinphone-message: REGISTER sent");
    sipLine.context = LogContextSip;
    EXPECT_EQ(MRXLogManager::formatLogMessage(sipLine), sipLine.text);
    EXPECT_TRUE(MRXLogManager::formatLogMessage(message(LogFlagInfo, "abc")).endsWith("-> abc"));
}

TEST_F(LogManagerTest, MaskIsThirtyOneWhenNothingIsStoredAndTheStoredValueOtherwise)
{
    Log::setMask(3);
    { MRXLogManager manager; EXPECT_EQ(Log::mask(), 31u); }
    UserDefaults::setValue("ApplicationLogLevel", 15);
    { MRXLogManager manager; EXPECT_EQ(Log::mask(), 15u); }
}

TEST_F(LogManagerTest, FoldersAndPathsLieInTheDataFolder)
{
    MRXLogManager manager;
    const QString base = data.filePath("Telvo-Dizoze");
    EXPECT_EQ(MRXLogManager::getBaseLogDirectory(), base);
    for (const auto &folder : {"Logs", "SIP"})
        EXPECT_TRUE(QDir(base).exists(folder)) << folder;
    EXPECT_EQ(MRXLogManager::getCrashLogDirectory(), base + "/Crashes");
    EXPECT_TRUE(QDir(base).exists("Crashes"));
    EXPECT_EQ(MRXLogManager::getEnvironmentalLogDirectory(), base + "/Logs/EnvironmentalLogs.txt");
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
    EXPECT_TRUE(app.contains(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} Info      \| .+ -> application line\n)",
                                                QRegularExpression::MultilineOption)))
        << app.toStdString();
    EXPECT_FALSE(app.contains("REGISTER"));
    EXPECT_FALSE(app.contains("console only"));
    EXPECT_EQ(sip, "REGISTER sip:example.org SIP/2.0\n");
}

TEST_F(LogManagerTest, MaskChangeAppliesAtOnce)
{
    MRXLogManager manager;
    manager.changeApplicationLogLevel(1);
    bool evaluated = false;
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
    const QString line(200, QLatin1Char('x'));
    {
        SilencedStderr quiet;
        for (int i = 0; i < 7 * 1024 * 1024 / 200; ++i) {
            APP_LOG_INFO(line);
            SIP_LOG_VERBOSE(line);
        }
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
    MRXLogManager::getCrashLogDirectory();
    APP_LOG_INFO(QStringLiteral("zipped line"));
    QFile stale(MRXLogManager::getZipFileDirectory());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("not a zip");
    stale.close();

    ASSERT_TRUE(manager.zipLogs());

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(MRXLogManager::getZipFileDirectory()).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    QStringList entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        entries << QString::fromUtf8(zip_get_name(archive, i, 0));
    zip_close(archive);
    EXPECT_TRUE(entries.contains("Logs/telvo-office.log")) << entries.join(',').toStdString();
    EXPECT_TRUE(entries.contains("SIP/sip.log"));
    EXPECT_TRUE(entries.contains("Crashes/"));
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
