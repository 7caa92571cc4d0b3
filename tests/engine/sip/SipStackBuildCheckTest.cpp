// The program runs only on the SIP stack with the mended parser: the environment cannot swap the system's
// copy in through LD_LIBRARY_PATH, and a copy forced in with LD_PRELOAD is told apart and refused.
#include "engine/sip/SipStackBuildCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Both paths come from build definitions, and the tests compare them only after QFileInfo resolves
// each to its canonical path.
const QString kMendedStack = QStringLiteral(SIP_PARSER_LIBRARY);
const QString kSystemStack = QStringLiteral(SYSTEM_SIP_STACK);

// The defaults are the outcome of a run that ran past its time limit: exit code -1 and no captured
// standard error.
struct FinishedRun {
    int exitCode = -1;
    QString standardError;
};

// Starts the program with the full system environment plus one variable set to value, replacing
// any value it already had, and waits up to 60 seconds for it to finish. On timeout the child is
// killed and reaped, so it never outlives the test.
FinishedRun runWith(const QString &program, const QStringList &arguments, const QString &variable, const QString &value)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    FinishedRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A run that ended by a signal reports -1 rather than its exit code, so a crash never meets an
    // expectation of 0 or 1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// This test binary again, running only the case that checks the stack it loaded.
FinishedRun thisProcessCheckWith(const QString &variable, const QString &value)
{
    // The child gets the variable from its start, so the loader sees it before any library is
    // mapped. Google Test exits with 0 only when the selected case passes, which makes the exit
    // code the verdict of that case.
    return runWith(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=SipStackBuildCheck.ThisProcessRunsOnTheMendedBuild")}, variable,
                   value);
}

class SipStackAgainstSystemCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tests of this fixture need the system copy as a file to point the loader at.
        if (!QFileInfo::exists(kSystemStack))
            GTEST_SKIP() << "no system copy of the SIP stack at " << kSystemStack.toStdString();
    }
};

// Runs in this process, and is also the only case run in each child started by
// thisProcessCheckWith.
TEST(SipStackBuildCheck, ThisProcessRunsOnTheMendedBuild)
{
    EXPECT_EQ(QFileInfo(SipStackBuildCheck::loadedLibrary()).canonicalFilePath(),
              QFileInfo(kMendedStack).canonicalFilePath());
    EXPECT_TRUE(SipStackBuildCheck::isMendedBuild());
}

TEST_F(SipStackAgainstSystemCopyTest, LdLibraryPathCannotSwapInTheSystemCopy)
{
    // path() is the directory of the system copy, so the loader searches that directory first. An
    // exit code of 0 means the child still mapped the mended build.
    const FinishedRun run = thisProcessCheckWith(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(kSystemStack).path());
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
}

TEST_F(SipStackAgainstSystemCopyTest, APreloadedSystemCopyIsToldApartAndTheProgramRefusesIt)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's runtime must be the first library loaded: it stops any process with a "
                    "preloaded one before the program could tell the copy apart";
#endif
    // With the system copy preloaded, the check inside the child must fail.
    EXPECT_NE(thisProcessCheckWith(QStringLiteral("LD_PRELOAD"), kSystemStack).exitCode, 0);

    // The program itself must exit with 1 and name both the preloaded file and LD_PRELOAD on
    // standard error.
    const FinishedRun program = runWith(QStringLiteral(PROGRAM_BINARY), {}, QStringLiteral("LD_PRELOAD"), kSystemStack);
    EXPECT_EQ(program.exitCode, 1);
    EXPECT_TRUE(program.standardError.contains(kSystemStack)) << program.standardError.toStdString();
    EXPECT_TRUE(program.standardError.contains(QStringLiteral("LD_PRELOAD"))) << program.standardError.toStdString();
}

} // namespace
