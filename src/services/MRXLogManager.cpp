#include "services/MRXLogManager.h"

#include "base/AppPaths.h"
#include "base/StoredFile.h"
#include "base/UserDefaults.h"
#include "services/CrashReportStore.h"
#include "services/CrashReporter.h"
#include "services/LogFolderArchive.h"
#include "services/LogLineFormatter.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/syslog_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <optional>

#include <sys/stat.h>
#include <syslog.h>

namespace {

constexpr QLatin1StringView kBaseLogFolderName("Telvo-Dizoze");
constexpr std::uint32_t kEveryLogFlag = std::numeric_limits<std::uint32_t>::max();

// The logs hold the user's SIP traffic: every log folder is the owner's alone, also one an older
// version left open to others.
QString folderIn(const QString &parent, const QString &name)
{
    const QString path = QDir(parent).filePath(name);
    AppPaths::ensureOwnFolder(path);
    return path;
}

// "ApplicationLogLevel" is signed: -1 means every flag. The settings file gives it back as text.
std::optional<std::uint32_t> storedLogMask()
{
    bool isNumber = false;
    const qlonglong level
        = UserDefaults::value(QString::fromLatin1(MRXLogManager::kApplicationLogLevelKey)).toLongLong(&isNumber);
    if (!isNumber || level < -1 || level > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return level == -1 ? kEveryLogFlag : static_cast<std::uint32_t>(level);
}

spdlog::level::level_enum levelFor(std::uint32_t flag)
{
    switch (flag) {
    case LogFlagError:
        return spdlog::level::err;
    case LogFlagWarning:
        return spdlog::level::warn;
    case LogFlagInfo:
        return spdlog::level::info;
    case LogFlagDebug:
        return spdlog::level::debug;
    default:
        return spdlog::level::trace;
    }
}

std::shared_ptr<spdlog::logger> makeLogger(const std::string &name, std::vector<spdlog::sink_ptr> sinks)
{
    auto logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    logger->set_pattern("%v");
    logger->set_level(spdlog::level::trace); // the call sites' mask is the only filter
    logger->flush_on(spdlog::level::err);
    return logger;
}

void reportUnwritable(const QString &problem)
{
    std::fprintf(stderr, "Telvo Office cannot write its log file %s: logging to the console\n", qPrintable(problem));
}

// Null when the file cannot be opened (a read-only data folder, a file of another user, a folder,
// a FIFO or a link at its name): its lines then go to the console, and standard error says so once.
std::shared_ptr<spdlog::logger> makeRollingFileLogger(const std::string &name, const QString &folder,
                                                      const QString &fileName, QString *problem)
{
    spdlog::file_event_handlers ownerOnly;
    ownerOnly.after_open = [](const spdlog::filename_t &, std::FILE *file) { ::fchmod(::fileno(file), 0600); };
    const QString path = QDir(folder).filePath(fileName);
    // The logging library opens the name as it finds it: a FIFO would hold the start for good and
    // a link would have it write into the link's target.
    QString reason;
    if (!StoredFile::prepareForWriting(path, &reason)) {
        *problem = QStringLiteral("%1: %2").arg(path, reason);
        reportUnwritable(*problem);
        return nullptr;
    }
    try {
        // spdlog keeps the current file and max_files older ones.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            path.toStdString(), MRXLogManager::kMaximumFileSize, MRXLogManager::kMaximumNumberOfLogFiles - 1, false,
            ownerOnly);
        auto logger = makeLogger(name, {sink});
        // A full disk fails every line: say so once, not once a second as spdlog would.
        logger->set_error_handler([path, told = std::make_shared<std::atomic<bool>>(false)](const std::string &what) {
            if (!told->exchange(true))
                std::fprintf(stderr, "Telvo Office cannot write its log file %s: %s\n", qPrintable(path), what.c_str());
        });
        return logger;
    } catch (const spdlog::spdlog_ex &failure) {
        *problem = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(failure.what()));
        reportUnwritable(*problem);
        return nullptr;
    }
}

void logTo(const std::shared_ptr<spdlog::logger> &logger, std::uint32_t flag, const QString &text)
{
    if (logger && !text.isNull())
        logger->log(levelFor(flag), text.toStdString());
}

} // namespace

MRXLogManager::MRXLogManager()
    : sipFormatter_(MRXWhiteListLogFormatter::Mode::Unchanged)
{
    setUpLoggingEnvironment();
    Log::setSink(this);
}

MRXLogManager::~MRXLogManager()
{
    Log::setSink(nullptr);
    flush();
}

void MRXLogManager::setUpLoggingEnvironment()
{
    applicationFormatter_.addToWhitelist(LogContextApp);
    appFileLogger_ = makeRollingFileLogger("application", getApplicationLogDirectory(),
                                           QStringLiteral("telvo-office.log"), &unwritableLogFile_);
    // Each line is written out at once: a line still buffered when the program dies is lost.
    if (appFileLogger_)
        appFileLogger_->flush_on(spdlog::level::trace);

    Log::setMask(Log::kDefaultMask);
    const QString levelKey = QString::fromLatin1(kApplicationLogLevelKey);
    if (UserDefaults::contains(levelKey)) {
        if (const auto level = storedLogMask()) {
            Log::setMask(*level);
            qInfo("Log level %u", *level);
        } else {
            qWarning("Stored log level \"%s\" is not a level; using %u",
                     qUtf8Printable(UserDefaults::value(levelKey).toString()), Log::kDefaultMask);
        }
    }

    sipFormatter_.addToWhitelist(LogContextSip);
    QString sipProblem;
    sipFileLogger_ = makeRollingFileLogger("sip", getSIPLogDirectory(), QStringLiteral("sip.log"), &sipProblem);
    if (unwritableLogFile_.isEmpty())
        unwritableLogFile_ = sipProblem;

    auto console = std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>();
    auto systemLog = std::make_shared<spdlog::sinks::syslog_sink_mt>("telvo-office", LOG_PID, LOG_USER, false);
    consoleLogger_ = makeLogger("console", {console, systemLog});

    QDir(QDir(getUserLibraryPath()).filePath(QStringLiteral("Telvo_Office"))).removeRecursively();
}

QString MRXLogManager::getUserLibraryPath()
{
    return AppPaths::dataFolder();
}

QString MRXLogManager::getBaseLogDirectory()
{
    return folderIn(getUserLibraryPath(), kBaseLogFolderName);
}

QString MRXLogManager::getApplicationLogDirectory()
{
    return folderIn(getBaseLogDirectory(), QStringLiteral("Logs"));
}

QString MRXLogManager::getSIPLogDirectory()
{
    return folderIn(getBaseLogDirectory(), QStringLiteral("SIP"));
}

QString MRXLogManager::getCrashLogDirectory()
{
    return folderIn(getBaseLogDirectory(), QStringLiteral("Crashes"));
}

QString MRXLogManager::getEnvironmentalLogDirectory()
{
    return QDir(getApplicationLogDirectory()).filePath(QStringLiteral("EnvironmentalLogs.txt"));
}

QString MRXLogManager::getZipFileDirectory()
{
    return QDir(getUserLibraryPath()).filePath(QStringLiteral("Dizoze.logs"));
}

QString MRXLogManager::formatLogMessage(const LogMessage &message)
{
    return message.context == LogContextSip ? message.text : LogLineFormatter::format(message);
}

void MRXLogManager::changeApplicationLogLevel(std::uint32_t level)
{
    Log::setMask(level);
    qInfo("New log level %u", level);
}

// The console and the system log get only the lines meant for them alone, and the lines of a
// log file that could not be opened.
void MRXLogManager::write(const LogMessage &message)
{
    const QString applicationLine = applicationFormatter_.formatLogMessage(message);
    const QString sipLine = sipFormatter_.formatLogMessage(message);
    logTo(appFileLogger_, message.flag, applicationLine);
    logTo(sipFileLogger_, message.flag, sipLine);
    const bool lostToFiles = (!appFileLogger_ && !applicationLine.isNull()) || (!sipFileLogger_ && !sipLine.isNull());
    if (message.context == LogContextConsole || lostToFiles)
        logTo(consoleLogger_, message.flag, formatLogMessage(message));
}

void MRXLogManager::flush()
{
    for (const auto &logger : {appFileLogger_, sipFileLogger_, consoleLogger_})
        if (logger)
            logger->flush();
}

bool MRXLogManager::initializeCrashReporterAndCheckForCrashes()
{
    CrashReporter &reporter = CrashReporter::sharedReporter();
    QString error;
    if (!reporter.enable(&error)) {
        APP_LOG_ERROR(QStringLiteral("Could not enable crash reporter: %1").arg(error));
        return false;
    }
    APP_LOG_INFO(QStringLiteral("Crash Reporter Enabled"));
    return reporter.hasPendingCrashReport();
}

void MRXLogManager::handleCrashReport()
{
    CrashReporter::protectCurrentThread();
    CrashReportStore(getCrashLogDirectory()).handleCrashReport(CrashReporter::sharedReporter());
}

void MRXLogManager::cleanupOldCrashes()
{
    CrashReportStore(getCrashLogDirectory()).cleanupOldCrashes();
}

bool MRXLogManager::zipLogs()
{
    const QString base = QDir(getUserLibraryPath()).filePath(kBaseLogFolderName);
    if (!QDir(base).exists())
        return false;
    const QString archive = getZipFileDirectory();
    if (QFile::exists(archive))
        qInfo("Removing old zip : %d", QFile::remove(archive) ? 1 : 0);
    flush();
    QString error;
    if (!LogFolderArchive::create(archive, base, &error)) {
        APP_LOG_ERROR(QStringLiteral("Failed to create archive of Logs"));
        APP_LOG_DEBUG(error);
        return false;
    }
    APP_LOG_INFO(QStringLiteral("Successfully archived Logs"));
    return true;
}

QByteArray MRXLogManager::getZipLogs()
{
    if (!zipLogs())
        return {};
    return StoredFile::read(getZipFileDirectory(), kMaximumArchiveSize).value_or(QByteArray());
}

void MRXLogManager::appLogError(const QString &text)
{
    APP_LOG_ERROR(text);
}

void MRXLogManager::appLogWarn(const QString &text)
{
    APP_LOG_WARN(text);
}

void MRXLogManager::appLogInfo(const QString &text)
{
    APP_LOG_INFO(text);
}

void MRXLogManager::appLogDebug(const QString &text)
{
    APP_LOG_DEBUG(text);
}

void MRXLogManager::appLogVerbose(const QString &text)
{
    APP_LOG_VERBOSE(text);
}

void MRXLogManager::sipLog(const QString &text)
{
    SIP_LOG_VERBOSE(text);
}
