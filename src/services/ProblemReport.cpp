#include "services/ProblemReport.h"

#include "base/AtomicFile.h"
#include "base/Log.h"
#include "base/StoredFile.h"
#include "base/StringTable.h"
#include "services/MRXLogManager.h"
#include "services/SystemDescription.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

// The view's lines go to the console and the system log only.
#define REPORT_LOG_INFO(text) MRX_LOG(LogFlagInfo, LogContextConsole, text)
#define REPORT_LOG_ERROR(text) MRX_LOG(LogFlagError, LogContextConsole, text)

namespace {

const QString kMailTool = QStringLiteral("xdg-email");

QString localeDisplayName()
{
    const QLocale locale;
    const QString territory = locale.nativeTerritoryName();
    return territory.isEmpty() ? locale.nativeLanguageName()
                               : QStringLiteral("%1 (%2)").arg(locale.nativeLanguageName(), territory);
}

} // namespace

ProblemReport::Mail ProblemReport::defaultMail(const QString &supportAddress)
{
    return {StringTable::text(QStringLiteral("problem_report_mail_subject")),
            StringTable::text(QStringLiteral("problem_report_mail_contents")), supportAddress};
}

ProblemReport::ProblemReport(MRXLogManager &logs, Mail mail)
    : logs_(logs)
    , mail_(std::move(mail))
{
}

QString ProblemReport::environmentDescription()
{
    return QStringLiteral("Model Name : %1\nMac OS Version : %2\nLocale : %3\n Application Version: %4")
        .arg(SystemDescription::getDeviceModelName(), SystemDescription::getOSVersion(), localeDisplayName(),
             SystemDescription::getApplicationVersion());
}

bool ProblemReport::createZipFile()
{
    const bool written = AtomicFile::write(MRXLogManager::getEnvironmentalLogDirectory(),
                                           environmentDescription().toUtf8(), AtomicFile::Access::OwnerOnly);
    REPORT_LOG_INFO(QStringLiteral("environmental logs created : %1").arg(written ? 1 : 0));
    return logs_.zipLogs();
}

// Zipping takes as long as the log folder is big: it runs on the pool, and the outcome comes
// back on the GUI thread. The report is copied into the work, so the caller's may go.
void ProblemReport::reportProblem(std::function<void(bool)> done)
{
    ProblemReport report = *this;
    QtConcurrent::run([report]() mutable {
        return report.createZipFile();
    }).then(QCoreApplication::instance(), [report, done](bool zipped) { report.mailArchive(zipped, done); });
}

void ProblemReport::mailArchive(bool zipped, const std::function<void(bool)> &done) const
{
    const auto finish = [done](bool ok) {
        if (done)
            done(ok);
    };
    if (!zipped) {
        REPORT_LOG_ERROR(QStringLiteral("Problem report not sent: the log archive could not be made"));
        finish(false);
        return;
    }
    const QString tool = QStandardPaths::findExecutable(kMailTool);
    if (tool.isEmpty()) {
        REPORT_LOG_ERROR(QStringLiteral("Could not load sendmail script"));
        finish(false);
        return;
    }
    auto *process = new QProcess;
    process->setProgram(tool);
    process->setArguments({QStringLiteral("--utf8"), QStringLiteral("--subject"), mail_.subject,
                           QStringLiteral("--body"), mail_.body, QStringLiteral("--attach"),
                           MRXLogManager::getZipFileDirectory(), mail_.supportAddress});
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish](int exitCode, QProcess::ExitStatus status) {
                         const bool ok = status == QProcess::NormalExit && exitCode == 0;
                         if (ok)
                             REPORT_LOG_INFO(QStringLiteral("Successfully attached to mail"));
                         else
                             REPORT_LOG_ERROR(QStringLiteral("Failed Problem Report script!!!!: %1")
                                                  .arg(QString::fromUtf8(process->readAllStandardError()).trimmed()));
                         process->deleteLater();
                         finish(ok);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        REPORT_LOG_ERROR(QStringLiteral("Failed Problem Report script!!!!: %1").arg(process->errorString()));
        process->deleteLater();
        finish(false);
    });
    process->start();
}

void ProblemReport::downloadLog(const QString &destination, std::function<void(bool)> done)
{
    const auto finish = [done](bool ok) {
        if (done)
            done(ok);
    };
    if (destination.isEmpty()) {
        finish(false);
        return;
    }
    ProblemReport report = *this;
    QtConcurrent::run([report, destination]() mutable {
        return report.saveArchive(destination);
    }).then(QCoreApplication::instance(), finish);
}

bool ProblemReport::saveArchive(const QString &destination)
{
    if (!createZipFile()) {
        REPORT_LOG_ERROR(
            QStringLiteral("Unable to download log %1").arg(QStringLiteral("the log archive could not be made")));
        return false;
    }
    QString error;
    const auto archive
        = StoredFile::read(MRXLogManager::getZipFileDirectory(), MRXLogManager::kMaximumArchiveSize, &error);
    if (archive && AtomicFile::write(destination, *archive, AtomicFile::Access::OwnerOnly, &error))
        return true;
    REPORT_LOG_ERROR(QStringLiteral("Unable to download log %1").arg(error));
    return false;
}
