#include "services/CrashReportStore.h"

#include "base/AtomicFile.h"
#include "base/Log.h"
#include "services/CrashReporter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

CrashReportStore::CrashReportStore(QString crashFolder, Clock clock, CrashReportDecoder decoder)
    : crashFolder_(std::move(crashFolder))
    , clock_(std::move(clock))
    , decoder_(std::move(decoder))
{
}

void CrashReportStore::handleCrashReport(CrashReporter &reporter)
{
    if (!reporter.hasPendingCrashReport())
        return;
    QString error;
    const QByteArray raw = reporter.loadPendingCrashReportData(&error);
    if (raw.isEmpty() || !error.isEmpty())
        APP_LOG_ERROR(QStringLiteral(
                          "Could not load crash report -- Report Discarded (no choice!) -- [Data: %1 bytes, Error: %2]")
                          .arg(raw.size())
                          .arg(error));
    else
        store(raw);
    reporter.purgePendingCrashReport();
}

void CrashReportStore::store(const QByteArray &raw)
{
    APP_LOG_WARN(QStringLiteral("Handling crash report"));
    const QDateTime now = clock_();
    if (crashFolder_.isEmpty()) {
        APP_LOG_ERROR(QStringLiteral("Could not locate Documents Directory"));
        return;
    }
    const QString stamp = now.toString(QString::fromLatin1(kFolderDateFormat));
    const QString folder = QDir(crashFolder_).filePath(stamp);
    if (!QFileInfo::exists(folder)) {
        APP_LOG_WARN(QStringLiteral("Creating crash folder for: %1").arg(stamp));
        if (!QDir().mkpath(folder))
            APP_LOG_ERROR(QStringLiteral("Could not create folder: %1").arg(folder));
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString error;
    if (!AtomicFile::write(QDir(folder).filePath(QStringLiteral("crash.crash")), raw, AtomicFile::Access::OwnerOnly,
                           &error))
        APP_LOG_ERROR(QStringLiteral("Could not write crash.crash: %1").arg(error));

    const QString text = decoder_.decode(raw, &error);
    if (text.isNull()) {
        APP_LOG_INFO(QStringLiteral("Could not decode crash file :%1").arg(error));
    } else if (!AtomicFile::write(QDir(folder).filePath(QStringLiteral("decoded_crash.txt")), text.toUtf8(),
                                  AtomicFile::Access::OwnerOnly, &error)) {
        APP_LOG_ERROR(QStringLiteral("Could not write decoded_crash.txt: %1").arg(error));
    }
    cleanupOldCrashes();
}

void CrashReportStore::cleanupOldCrashes()
{
    const QFileInfoList entries
        = QDir(crashFolder_).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() <= kKeptCrashes)
        return;

    struct Entry {
        QString path;
        QDateTime crashDate; // invalid for a name that is not a date: sorts first
    };
    std::vector<Entry> records;
    for (const QFileInfo &info : entries)
        records.push_back(
            {info.absoluteFilePath(), QDateTime::fromString(info.fileName(), QString::fromLatin1(kFolderDateFormat))});
    std::stable_sort(records.begin(), records.end(), [](const Entry &a, const Entry &b) {
        if (a.crashDate.isValid() != b.crashDate.isValid())
            return !a.crashDate.isValid();
        return a.crashDate < b.crashDate;
    });

    for (std::size_t i = 0; i < records.size() - kKeptCrashes; ++i) {
        APP_LOG_WARN(QStringLiteral("Too many crash logs on disk.  Deleting: %1").arg(records[i].path));
        const QFileInfo info(records[i].path);
        if (info.isDir() && !info.isSymLink())
            QDir(records[i].path).removeRecursively();
        else
            QFile::remove(records[i].path);
    }
}
