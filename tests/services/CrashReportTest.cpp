#include "services/CrashReportDecoder.h"
#include "services/CrashReportStore.h"
#include "services/CrashReporter.h"
#include "support/FuzzSeeds.h"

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

class CrashHelperSignals : public CrashHelper, public ::testing::WithParamInterface<std::pair<QString, QString>> { };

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
    if (mode == QLatin1String("overflow-thread")) {
        EXPECT_TRUE(decoded.contains(QLatin1String("helperRecursesForever"))) << decoded.toStdString();
    } else {
        EXPECT_TRUE(decoded.contains(QLatin1String("main"))) << decoded.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pendingReport()));

    EXPECT_EQ(run().output, "clean");
    EXPECT_EQ(storedCrashes().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashHelperSignals,
                         ::testing::Values(std::pair{QStringLiteral("segv"), QStringLiteral("SIGSEGV")},
                                           std::pair{QStringLiteral("abort"), QStringLiteral("SIGABRT")},
                                           std::pair{QStringLiteral("overflow-thread"), QStringLiteral("SIGSEGV")}));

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

QStringList namedByOffset(const QList<CrashReportDecoder::CodeLocation> &locations)
{
    QStringList names;
    for (const auto &location : locations)
        names << QStringLiteral("function_%1").arg(location.offset, 0, 16);
    return names;
}

class CrashStore : public ::testing::Test {
protected:
    CrashReportStore storeAt(const QDateTime &time)
    {
        return CrashReportStore(
            crashes_.path(), [time] { return time; },
            CrashReportDecoder([this](const QList<CrashReportDecoder::CodeLocation> &locations) {
                ++symbolizerRuns_;
                QStringList names;
                for (const auto &location : locations) {
                    symbolized_ << location.module;
                    names << QStringLiteral("function_%1 at file.cpp:1").arg(location.offset, 0, 16);
                }
                return names;
            }));
    }

    QStringList entries() const { return QDir(crashes_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir crashes_;
    QTemporaryDir pending_;
    CrashReporter reporter_{pending_.filePath(QStringLiteral("pending"))};
    QStringList symbolized_;
    int symbolizerRuns_ = 0;
    const QDateTime noon_{QDate(2026, 3, 5), QTime(12, 0, 7)};
};

} // namespace

TEST_F(CrashStore, ResolvesFramesRelativeToTheirModuleLoadAddress)
{
    QString error;
    const QString text = CrashReportDecoder(namedByOffset).decode(kReport, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(text.contains(QLatin1String("SIGSEGV")));
    EXPECT_TRUE(text.contains(QLatin1String("function_1234"))) << text.toStdString(); // the crashing instruction itself
    EXPECT_TRUE(text.contains(QLatin1String("function_1fff")))
        << text.toStdString(); // the call before a return address
    EXPECT_TRUE(text.contains(QLatin1String("telvo office+0x")));
    EXPECT_TRUE(text.contains(QLatin1String("???+0x"))); // an address outside every module
}

// A report of many modules costs one symbolizer run, and no more frames or modules than the handler writes.
TEST_F(CrashStore, OneSymbolizerRunPerReportWhateverItsSize)
{
    QByteArray report = QByteArray(CrashReporter::kReportHeader) + "signal: 11\naddress: 0x0\npid: 42\n";
    const int modules = 5000;
    for (int i = 0; i < modules; ++i)
        report += QStringLiteral("module: 0x%1 0x%2 0x%1 /lib/m%3.so\n")
                      .arg(0x10000 * (i + 1), 0, 16)
                      .arg(0x10000 * (i + 1) + 0x1000, 0, 16)
                      .arg(i)
                      .toLatin1();
    for (int i = 0; i < modules; ++i)
        report += QStringLiteral("frame: 0x%1\n").arg(0x10000 * (i + 1) + 0x10, 0, 16).toLatin1();
    ASSERT_LT(report.size(), 1024 * 1024);
    QList<CrashReportDecoder::CodeLocation> asked;
    int runs = 0;
    QString error;
    const QString text = CrashReportDecoder([&](const QList<CrashReportDecoder::CodeLocation> &locations) {
                             ++runs;
                             asked = locations;
                             return namedByOffset(locations);
                         }).decode(report, &error);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(asked.size(), CrashReportDecoder::kMaximumFrames);
    EXPECT_TRUE(
        text.contains(QStringLiteral("(%1 more frames left out)").arg(modules - CrashReportDecoder::kMaximumFrames)));
    EXPECT_TRUE(
        text.contains(QStringLiteral("(%1 more modules left out)").arg(modules - CrashReportDecoder::kMaximumModules)));
}

TEST(CrashReportDecoder, FuzzSeedsDecodeOrFailWithAReasonAndOneBoundedSymbolizerRun)
{
    forEachFuzzSeed(QStringLiteral("crash"), [](const QByteArray &seed) {
        int runs = 0;
        QString error;
        const QString text = CrashReportDecoder([&](const QList<CrashReportDecoder::CodeLocation> &locations) {
                                 ++runs;
                                 EXPECT_LE(locations.size(), CrashReportDecoder::kMaximumFrames);
                                 return namedByOffset(locations);
                             }).decode(seed, &error);
        EXPECT_NE(text.isNull(), error.isEmpty());
        EXPECT_LE(runs, 1);
    });
}

// Real modules are named end to end by the crash helper's cases above.
TEST(CrashReportSymbolizer, MissingModulesAndUnquotablePathsStayUnnamed)
{
    const QStringList names = CrashReportDecoder::symbolizeWithLlvmSymbolizer(
        {{QStringLiteral("/nonexistent/module"), 0x10}, {QStringLiteral("bad\"path"), 0x10}});
    EXPECT_EQ(names, (QStringList{"??", "??"}));
}

TEST_F(CrashStore, PendingReportIsStoredInAFolderNamedByHandlingTime)
{
    writeFile(reporter_.pendingReportPath(), kReport);
    storeAt(noon_).handleCrashReport(reporter_);
    EXPECT_EQ(entries(), QStringList{"05-03-2026__12_00_07"});
    const QDir folder(QDir(crashes_.path()).filePath(QStringLiteral("05-03-2026__12_00_07")));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("crash.crash"))), kReport);
    EXPECT_TRUE(readFile(folder.filePath(QStringLiteral("decoded_crash.txt"))).contains("function_1234"));
    EXPECT_EQ(symbolized_, (QStringList{"/opt/telvo/bin/telvo office", "/opt/telvo/bin/telvo office"}));
    EXPECT_EQ(symbolizerRuns_, 1);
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
    const QByteArray garbage("\x7f"
                             "ELF not a report\x00\x01",
                             20);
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
