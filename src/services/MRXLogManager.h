#pragma once

#include "base/Log.h"
#include "services/MRXWhiteListLogFormatter.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace spdlog {
class logger;
}

// Sets up the log files, console and system log, owns the log folder layout
// and zips the log folder for a problem report. Log lines go to the files; the console and the
// system log get only the lines meant for them and those of a file that could not be opened.
class MRXLogManager : public LogSink {
public:
    static constexpr qint64 kMaximumFileSize = 0x100000;
    static constexpr int kMaximumNumberOfLogFiles = 5;
    // Far above what zipping the log folder can give: a larger archive is not ours.
    static constexpr qint64 kMaximumArchiveSize = 256 * 1024 * 1024;
    // The stored mask of application log levels; -1 means every level.
    static constexpr auto kApplicationLogLevelKey = "ApplicationLogLevel";

    // Sets up logging in the current data folder and becomes the sink of every log call.
    MRXLogManager();
    ~MRXLogManager() override;
    MRXLogManager(const MRXLogManager &) = delete;
    MRXLogManager &operator=(const MRXLogManager &) = delete;

    static QString getUserLibraryPath();
    static QString getBaseLogDirectory();
    static QString getApplicationLogDirectory();
    static QString getSIPLogDirectory();
    static QString getCrashLogDirectory();
    static QString getEnvironmentalLogDirectory();
    static QString getZipFileDirectory();

    // The console's line: SIP library lines unchanged, every other line formatted.
    static QString formatLogMessage(const LogMessage &message);

    // Sets the mask every call site tests; takes effect at once.
    void changeApplicationLogLevel(std::uint32_t level);

    // Arms the crash reporter; true when the previous run left a crash report.
    bool initializeCrashReporterAndCheckForCrashes();
    // Stores and discards the pending crash report (slow: run it off the GUI thread).
    void handleCrashReport();
    void cleanupOldCrashes();

    bool zipLogs();
    QByteArray getZipLogs();

    void appLogError(const QString &text);
    void appLogWarn(const QString &text);
    void appLogInfo(const QString &text);
    void appLogDebug(const QString &text);
    void appLogVerbose(const QString &text);
    void sipLog(const QString &text);

    // Writes out what the files still buffer.
    void flush();

    // The log file that could not be opened and why; empty when both are written.
    QString unwritableLogFile() const { return unwritableLogFile_; }

    void write(const LogMessage &message) override;

private:
    void setUpLoggingEnvironment();

    MRXWhiteListLogFormatter applicationFormatter_;
    MRXWhiteListLogFormatter sipFormatter_;
    std::shared_ptr<spdlog::logger> appFileLogger_;
    std::shared_ptr<spdlog::logger> sipFileLogger_;
    std::shared_ptr<spdlog::logger> consoleLogger_;
    QString unwritableLogFile_;
};
