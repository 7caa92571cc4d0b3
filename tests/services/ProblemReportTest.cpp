/*
 * Checks that a problem report zips the logs with a fresh environment file and then either hands
 * the archive to a mail tool or copies it to a chosen place, and that the dialog drives both. The
 * fixture points the app at a data folder whose path holds a blank and quotes and puts a fake
 * xdg-email first on PATH; send() and save() start the asynchronous work and spin the event loop
 * until its callback reports success or failure.
 */
#include "services/ProblemReport.h"
#include "services/MRXLogManager.h"

#include "base/AppPaths.h"
#include "base/StringTable.h"
#include "ui/MRXProblemReportViewController.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists entry names with the external unzip tool; if the tool is missing or slower than ten
// seconds, fewer or no names come back, so checks on them fail instead of hanging.
QStringList zipEntries(const QString &archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(10000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A data folder whose path holds a blank and quotes, and a fake xdg-email first
// on PATH that records its arguments, NUL-separated.
class ProblemReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("bin")));
        dataFolder_ = root_.filePath(QStringLiteral("home with space's \"data\""));
        ASSERT_TRUE(QDir().mkpath(dataFolder_));
        AppPaths::setDataFolder(dataFolder_);
        // The log manager is built only after the data folder is set, so its paths land in the
        // test folder.
        logs_.emplace();
        const QString tool = root_.filePath(QStringLiteral("bin/xdg-email"));
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // With FAKE_MAIL_EXIT set the script fails with that code; otherwise it writes each
        // argument followed by a NUL byte, so arguments holding newlines or blanks split back
        // exactly.
        script.write("#!/bin/sh\n"
                     "if [ -n \"$FAKE_MAIL_EXIT\" ]; then echo 'no mail client' >&2; exit \"$FAKE_MAIL_EXIT\"; fi\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FAKE_MAIL_RECORD\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedPath_ = qgetenv("PATH");
        // Prepending keeps the real tools, such as unzip, reachable.
        qputenv("PATH", QFile::encodeName(root_.filePath(QStringLiteral("bin"))) + ":" + savedPath_);
        qputenv("FAKE_MAIL_RECORD", QFile::encodeName(recordFile()));
    }

    void TearDown() override
    {
        qputenv("PATH", savedPath_);
        qunsetenv("FAKE_MAIL_RECORD");
        qunsetenv("FAKE_MAIL_EXIT");
        AppPaths::setDataFolder({});
    }

    QString recordFile() const { return root_.filePath(QStringLiteral("mail-arguments")); }

    // nullopt means the callback never came within ten seconds; comparing it with true or false
    // then fails.
    std::optional<bool> send(const ProblemReport::Mail &mail)
    {
        std::optional<bool> outcome;
        ProblemReport(*logs_, mail).reportProblem([&](bool ok) { outcome = ok; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
    }

    std::optional<bool> save(const QString &destination)
    {
        std::optional<bool> outcome;
        ProblemReport(*logs_, mail_).downloadLog(destination, [&](bool ok) { outcome = ok; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
    }

    QTemporaryDir root_;
    QString dataFolder_;
    QByteArray savedPath_;
    std::optional<MRXLogManager> logs_;
    // Needs root_ declared first, since its path is built into the subject; subject and body hold
    // quotes, command substitution and separators that would act if any value passed through a
    // shell.
    const ProblemReport::Mail mail_{QStringLiteral("It's \"broken\" $(touch %1/injected)").arg(root_.path()),
                                    QStringLiteral("line one\nline two `id` ; rm -rf ~"),
                                    QStringLiteral("support@example.test")};
};

} // namespace

TEST_F(ProblemReportTest, HandsEachValueToTheMailToolAsItsOwnArgument)
{
    EXPECT_EQ(send(mail_), true);
    const QStringList arguments = QString::fromUtf8(readFile(recordFile())).split(QChar(0), Qt::SkipEmptyParts);
    EXPECT_EQ(arguments,
              (QStringList{"--utf8", "--subject", mail_.subject, "--body", mail_.body, "--attach",
                           MRXLogManager::getZipFileDirectory(), "support@example.test"}));
    // The command substitution in the subject would have made this file had it run.
    EXPECT_FALSE(QFile::exists(root_.filePath(QStringLiteral("injected"))));
    EXPECT_TRUE(MRXLogManager::getZipFileDirectory().startsWith(dataFolder_));
    EXPECT_TRUE(
        zipEntries(MRXLogManager::getZipFileDirectory()).contains(QStringLiteral("Logs/EnvironmentalLogs.txt")));
}

TEST_F(ProblemReportTest, FailingMailToolIsReportedAsFailure)
{
    // The fake tool now exits with status 3, which must surface as false.
    qputenv("FAKE_MAIL_EXIT", "3");
    EXPECT_EQ(send(mail_), false);
}

TEST_F(ProblemReportTest, MissingMailToolStillLeavesAFreshArchive)
{
    // No mail tool on PATH: the report fails, but the archive made before launching remains.
    qputenv("PATH", QFile::encodeName(root_.filePath(QStringLiteral("nowhere"))));
    EXPECT_EQ(send(mail_), false);
    EXPECT_TRUE(QFile::exists(MRXLogManager::getZipFileDirectory()));
}

TEST_F(ProblemReportTest, NoMailWhenZippingFails)
{
    // A folder at the archive path makes zipping fail; the tool must then never run, so no record
    // file appears.
    ASSERT_TRUE(QDir().mkpath(MRXLogManager::getZipFileDirectory())); // a folder where the archive belongs
    EXPECT_EQ(send(mail_), false);
    EXPECT_FALSE(QFile::exists(recordFile()));
}

TEST_F(ProblemReportTest, EnvironmentFileIsReplacedOnEveryReport)
{
    const QString environment = MRXLogManager::getEnvironmentalLogDirectory();
    QFile stale(environment);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Longer than the new content, so writing without truncation would leave a stale tail after
    // the new text.
    stale.write(
        "stale text that is longer than anything the report writes ............................................");
    stale.close();
    ASSERT_TRUE(ProblemReport(*logs_, mail_).createZipFile());
    const QStringList lines = QString::fromUtf8(readFile(environment)).split(QLatin1Char('\n'));
    // Exactly four lines in this order, with no trailing newline; the version line begins with a
    // blank.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Model Name : ")));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Mac OS Version : ")));
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("Locale : ")));
    EXPECT_EQ(lines[3], QStringLiteral(" Application Version: 1.0"));
}

TEST_F(ProblemReportTest, CancelledSaveNeitherZipsNorCopies)
{
    // An empty destination stands for a cancelled dialog: no archive is even made.
    EXPECT_EQ(save(QString()), false);
    EXPECT_FALSE(QFile::exists(MRXLogManager::getZipFileDirectory()));
}

TEST_F(ProblemReportTest, SaveReplacesAnExistingFile)
{
    const QString destination = root_.filePath(QStringLiteral("saved logs.zip"));
    QFile existing(destination);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("an older file the user agreed to replace");
    existing.close();
    ASSERT_EQ(save(destination), true);
    EXPECT_EQ(readFile(destination), readFile(MRXLogManager::getZipFileDirectory()));
    EXPECT_TRUE(zipEntries(destination).contains(QStringLiteral("Logs/EnvironmentalLogs.txt")));
}

TEST_F(ProblemReportTest, ViewSavesWhereTheUserChoseAndNothingWhenCancelled)
{
    QString chosen;
    // The last argument replaces the file dialog: it returns whatever chosen holds at click time,
    // empty on the first click.
    MRXProblemReportViewController view(*logs_, QStringLiteral("support@example.test"), nullptr,
                                        [&](QWidget *) { return chosen; });
    EXPECT_EQ(view.emailAddress()->text(), "support@example.test");
    view.downloadLogsButton()->click();
    EXPECT_FALSE(QFile::exists(MRXLogManager::getZipFileDirectory()));

    chosen = root_.filePath(QStringLiteral("chosen.logs"));
    view.downloadLogsButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(chosen); }, 10000)) << "saved whole, at once";
    EXPECT_TRUE(zipEntries(chosen).contains(QStringLiteral("Logs/EnvironmentalLogs.txt")));
}

TEST_F(ProblemReportTest, ViewSendsToTheSupportAddress)
{
    MRXProblemReportViewController view(*logs_, QStringLiteral("help@example.test"));
    view.sendLogsButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(recordFile()).contains("help@example.test"); }, 10000));
    const QStringList arguments = QString::fromUtf8(readFile(recordFile())).split(QChar(0), Qt::SkipEmptyParts);
    // The address comes last, and the subject, after --utf8 and --subject, comes from the string
    // table.
    EXPECT_EQ(arguments.value(arguments.size() - 1), "help@example.test");
    EXPECT_EQ(arguments.value(2), StringTable::text(QStringLiteral("problem_report_mail_subject")));
}

TEST_F(ProblemReportTest, ViewSaysOnceWhenALogFileCouldNotBeWritten)
{
    {
        MRXProblemReportViewController view(*logs_, QStringLiteral("support@example.test"));
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("unwritableLogNotice")), nullptr);
    }
    // The manager is destroyed before its folder is swapped for a file, then rebuilt so it cannot
    // open its log.
    logs_.reset();
    ASSERT_TRUE(QDir(MRXLogManager::getApplicationLogDirectory()).removeRecursively());
    QFile blocker(QDir(dataFolder_).filePath(QStringLiteral("Telvo-Dizoze/Logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the log folder belongs";
    blocker.close();
    logs_.emplace();
    MRXProblemReportViewController view(*logs_, QStringLiteral("support@example.test"));
    const auto *notice = view.findChild<QLabel *>(QStringLiteral("unwritableLogNotice"));
    ASSERT_NE(notice, nullptr);
    // The notice fills the string-table text with the path the manager reports.
    EXPECT_EQ(notice->text(),
              StringTable::text(QStringLiteral("problem_report_logs_unwritable")).arg(logs_->unwritableLogFile()));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("telvo-office.log")));
}
