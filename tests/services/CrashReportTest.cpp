#include "services/CrashReportDecoder.h"
#include "services/CrashReportStore.h"
#include "services/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HelperRun {
    QProcess::ExitStatus status;
    QString output;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class CrashHelper : public ::testing::Test {
protected:
    HelperRun run(const QStringList &extra = {})
    {
        QProcess helper;
        helper.start(QStringLiteral(CRASH_HELPER_PATH), QStringList{data_.path()} + extra);
        EXPECT_TRUE(helper.waitForFinished(60000));
        return {helper.exitStatus(), QString::fromUtf8(helper.readAllStandardOutput()).trimmed()};
    }

    QString crashFolder() const { return data_.filePath(QStringLiteral("Telvo-Dizoze/Crashes")); }
    QString pendingReport() const { return data_.filePath(QStringLiteral("pending_crash.report")); }
    QStringList storedCrashes() const { return QDir(crashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir data_;
};

} // namespace

class CrashHelperSignals : public CrashHelper, public ::testing::WithParamInterface<std::pair<QString, QString>> {};

TEST_P(CrashHelperSignals, NextLaunchStoresTheReportNamingTheCrashingFunction)
{
    const auto &[mode, signalName] = GetParam();
    const HelperRun crashed = run({mode});
    EXPECT_EQ(crashed.status, QProcess::CrashExit);
    EXPECT_EQ(crashed.output, "clean");
    ASSERT_TRUE(QFile::exists(pendingReport()));

    EXPECT_EQ(run().output, "pending");
    const QStringList stored = storedCrashes();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(QDateTime::fromString(stored.first(), QStringLiteral("dd-MM-yyyy__HH_mm_ss")).isValid());
    const QDir folder(QDir(crashFolder()).filePath(stored.first()));
    EXPECT_TRUE(readFile(folder.filePath(QStringLiteral("crash.crash"))).startsWith(CrashReporter::kReportHeader));
    const QString decoded = QString::fromUtf8(readFile(folder.filePath(QStringLiteral("decoded_crash.txt"))));
    EXPECT_TRUE(decoded.contains(signalName)) << decoded.toStdString();
    if (mode == QLatin1String("segv")) {
        EXPECT_TRUE(decoded.contains(QLatin1String("helperCrashesHere"))) << decoded.toStdString();
    }
    EXPECT_TRUE(decoded.contains(QLatin1String("main"))) << decoded.toStdString();
    EXPECT_FALSE(QFile::exists(pendingReport()));

    EXPECT_EQ(run().output, "clean");
    EXPECT_EQ(storedCrashes().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashHelperSignals,
                         ::testing::Values(std::pair{QStringLiteral("segv"), QStringLiteral("SIGSEGV")},
                                           std::pair{QStringLiteral("abort"), QStringLiteral("SIGABRT")}));

TEST_F(CrashHelper, CleanExitLeavesNothingToStore)
{
    EXPECT_EQ(run().output, "clean");
    EXPECT_EQ(run().output, "clean");
    EXPECT_TRUE(storedCrashes().isEmpty());
    EXPECT_FALSE(QFile::exists(pendingReport()));
}

namespace {

// A report as the handler writes it, for a process whose executable was loaded at 0x7f0000000000.
const QByteArray kReport = QByteArray(CrashReporter::kReportHeader)
                           + "signal: 11\naddress: 0x0\npid: 42\n"
                             "module: 0x7f0000001000 0x7f0000009000 0x7f0000000000 /opt/telvo/bin/telvo office\n"
                             "frame: 0x7f0000001234\nframe: 0x7f0000002000\nframe: 0x1\n";

class CrashStore : public ::testing::Test {
protected:
    CrashReportStore storeAt(const QDateTime &time)
    {
        return CrashReportStore(crashes_.path(), [time] { return time; },
                                CrashReportDecoder([this](const QString &module, const QList<quint64> &offsets) {
                                    symbolized_ << module;
                                    QStringList names;
                                    for (const quint64 offset : offsets)
                                        names << QStringLiteral("function_%1 at file.cpp:1").arg(offset, 0, 16);
                                    return names;
                                }));
    }

    QStringList entries() const { return QDir(crashes_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir crashes_;
    QTemporaryDir pending_;
    CrashReporter reporter_{pending_.filePath(QStringLiteral("pending"))};
    QStringList symbolized_;
    const QDateTime noon_{QDate(2026, 3, 5), QTime(12, 0, 7)};
};

} // namespace

TEST_F(CrashStore, ResolvesFramesRelativeToTheirModuleLoadAddress)
{
    QString error;
    const QString text = CrashReportDecoder([](const QString &, const QList<quint64> &offsets) {
                             QStringList names;
                             for (const quint64 offset : offsets)
                                 names << QStringLiteral("function_%1").arg(offset, 0, 16);
                             return names;
                         }).decode(kReport, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(text.contains(QLatin1String("SIGSEGV")));
    EXPECT_TRUE(text.contains(QLatin1String("function_1234"))) << text.toStdString();  // the crashing instruction itself
    EXPECT_TRUE(text.contains(QLatin1String("function_1fff"))) << text.toStdString();  // the call before a return address
    EXPECT_TRUE(text.contains(QLatin1String("telvo office+0x")));
    EXPECT_TRUE(text.contains(QLatin1String("???+0x")));  // an address outside every module
}

TEST_F(CrashStore, PendingReportIsStoredInAFolderNamedByHandlingTime)
{
    writeFile(reporter_.pendingReportPath(), kReport);
    storeAt(noon_).handleCrashReport(reporter_);
    EXPECT_EQ(entries(), QStringList{"05-03-2026__12_00_07"});
    const QDir folder(QDir(crashes_.path()).filePath(QStringLiteral("05-03-2026__12_00_07")));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("crash.crash"))), kReport);
    EXPECT_TRUE(readFile(folder.filePath(QStringLiteral("decoded_crash.txt"))).contains("function_1234"));
    EXPECT_EQ(symbolized_, QStringList{"/opt/telvo/bin/telvo office"});
    EXPECT_FALSE(reporter_.hasPendingCrashReport());
}

TEST_F(CrashStore, TwoReportsInOneSecondShareTheFolder)
{
    writeFile(reporter_.pendingReportPath(), kReport);
    storeAt(noon_).handleCrashReport(reporter_);
    const QByteArray second = QByteArray(kReport).replace("pid: 42", "pid: 43");
    writeFile(reporter_.pendingReportPath(), second);
    storeAt(noon_).handleCrashReport(reporter_);
    EXPECT_EQ(entries().size(), 1);
    EXPECT_EQ(readFile(QDir(crashes_.path()).filePath(QStringLiteral("05-03-2026__12_00_07/crash.crash"))), second);
}

TEST_F(CrashStore, ReportThatDoesNotDecodeKeepsOnlyTheRawFile)
{
    const QByteArray garbage("\x7f" "ELF not a report\x00\x01", 20);
    writeFile(reporter_.pendingReportPath(), garbage);
    storeAt(noon_).handleCrashReport(reporter_);
    const QDir folder(QDir(crashes_.path()).filePath(QStringLiteral("05-03-2026__12_00_07")));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("crash.crash"))), garbage);
    EXPECT_FALSE(folder.exists(QStringLiteral("decoded_crash.txt")));
    EXPECT_FALSE(reporter_.hasPendingCrashReport());
}

TEST_F(CrashStore, EmptyOrHugeReportIsDiscardedUnstored)
{
    for (const QByteArray &data : {QByteArray(), QByteArray(2 * 1024 * 1024, 'x')}) {
        writeFile(reporter_.pendingReportPath(), data);
        storeAt(noon_).handleCrashReport(reporter_);
        EXPECT_TRUE(entries().isEmpty());
        EXPECT_FALSE(reporter_.hasPendingCrashReport());
    }
}

TEST_F(CrashStore, KeepsTheThreeNewestAndDropsNamesThatAreNotDates)
{
    for (const char *name : {"01-01-2026__10_00_00", "02-01-2026__10_00_00", "31-12-2025__23_59_59"})
        ASSERT_TRUE(QDir(crashes_.path()).mkdir(QString::fromLatin1(name)));
    writeFile(QDir(crashes_.path()).filePath(QStringLiteral(".DS_Store")), "stray");
    writeFile(reporter_.pendingReportPath(), kReport);
    storeAt(noon_).handleCrashReport(reporter_);
    EXPECT_EQ(entries(), (QStringList{"01-01-2026__10_00_00", "02-01-2026__10_00_00", "05-03-2026__12_00_07"}));
}

TEST_F(CrashStore, NothingPendingChangesNothing)
{
    ASSERT_TRUE(QDir(crashes_.path()).mkdir(QStringLiteral("01-01-2026__10_00_00")));
    storeAt(noon_).handleCrashReport(reporter_);
    EXPECT_EQ(entries(), QStringList{"01-01-2026__10_00_00"});
}
