#include "support/CaseName.h"
#include "support/program/ProgramWorld.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>

#include <sys/stat.h>

namespace {

// The mode bits of a file or folder itself (a link is not followed), -1 when there is none.
int modeOf(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool setMode(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// Every folder and file under a folder the program made, with its mode, as "name 0700" lines
// that do not have the mode expected.
QStringList notOwnerOnly(const QString &top)
{
    QStringList wrong;
    const auto check = [&](const QString &path) {
        const QFileInfo info(path);
        const int expected = info.isDir() ? 0700 : 0600;
        if (info.isSymLink() || (!info.isDir() && !info.isFile()) || modeOf(path) != expected)
            wrong << QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 4, 8, QLatin1Char('0'));
    };
    check(top);
    QDirIterator it(top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return wrong;
}

// The real program under Xvfb against the fake back-end and Kamailio, looked at for the modes of
// the folders and files it leaves behind.
class DataFolderModesProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(world_.start()) << world_.failure();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << program_.standardError().right(6000).toStdString();
    }

    void signInAndQuit(const ProgramWorld::Launch &launch)
    {
        ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::SignedIn, launch)) << world_.failure();
        ASSERT_TRUE(program_.keys({"ctrl+q"}));
        ASSERT_TRUE(program_.waitForExit());
        EXPECT_EQ(program_.exitCode(), 0);
    }

    QTemporaryDir work_;
    ProgramWorld world_;
    ProgramProcess &program_ = *world_.program;
};

struct NamedFolderCase {
    const char *what;
    int mode;
};

void PrintTo(const NamedFolderCase &c, std::ostream *out)
{
    *out << c.what;
}

class NamedDataFolderTest : public DataFolderModesProgramTest,
                            public ::testing::WithParamInterface<NamedFolderCase> { };

// A folder named with --data-dir is the user's or shared: it keeps its mode, and only what the
// program makes in it is the owner's alone.
TEST_P(NamedDataFolderTest, KeepsItsModeAndWhatIsMadeInItIsTheOwnersAlone)
{
    const QString folder = work_.filePath(QStringLiteral("named"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(setMode(folder, GetParam().mode));
    ASSERT_NO_FATAL_FAILURE(signInAndQuit({.folder = folder}));

    EXPECT_EQ(modeOf(folder), GetParam().mode);
    for (const char *made : {"settings.ini", ".zone.telvooffice", "domain.telvooffice"})
        EXPECT_EQ(modeOf(QDir(folder).filePath(QLatin1String(made))), 0600) << made;
    EXPECT_EQ(notOwnerOnly(QDir(folder).filePath(QStringLiteral("Telvo-Dizoze"))), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedDataFolderTest,
                         ::testing::Values(NamedFolderCase{"shared with sticky bit", 01777},
                                           NamedFolderCase{"open to its group", 0750}),
                         CaseName());

struct UmaskCase {
    const char *what;
    const char *umask;
};

void PrintTo(const UmaskCase &c, std::ostream *out)
{
    *out << c.what;
}

class DefaultDataFolderTest : public DataFolderModesProgramTest, public ::testing::WithParamInterface<UmaskCase> { };

// Without --data-dir the program makes its folders under the user's data and settings folders:
// everything it makes there is the owner's alone whatever the umask, and the folders it finds
// (the user's own) keep their mode.
TEST_P(DefaultDataFolderTest, EverythingMadeIsTheOwnersAloneWhateverTheUmask)
{
    const QString dataHome = work_.filePath(QStringLiteral("share"));
    const QString configHome = work_.filePath(QStringLiteral("config"));
    for (const QString &home : {dataHome, configHome}) {
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(setMode(home, 0755));
    }
    const QString caFolder = work_.filePath(QStringLiteral("ca"));
    ASSERT_TRUE(QDir().mkpath(caFolder));
    ASSERT_NO_FATAL_FAILURE(signInAndQuit(
        {.dataFolder = ProgramWorld::DataFolder::None,
         .folder = caFolder,
         .runAs = {QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("umask %1; exec \"$@\"").arg(QLatin1String(GetParam().umask)), QStringLiteral("sh")},
         .environment
         = {{QStringLiteral("XDG_DATA_HOME"), dataHome}, {QStringLiteral("XDG_CONFIG_HOME"), configHome}}}));

    const QString dataFolder = dataHome + QStringLiteral("/Telvo/Telvo Office");
    for (const char *made :
         {".zone.telvooffice", "domain.telvooffice", "Telvo-Dizoze/Logs/telvo-office.log", "Telvo-Dizoze/SIP/sip.log"})
        EXPECT_TRUE(QFileInfo::exists(QDir(dataFolder).filePath(QLatin1String(made)))) << made;
    EXPECT_TRUE(QFileInfo::exists(configHome + QStringLiteral("/Telvo/Telvo Office.conf")));
    EXPECT_EQ(notOwnerOnly(dataHome + QStringLiteral("/Telvo")), QStringList());
    EXPECT_EQ(notOwnerOnly(configHome + QStringLiteral("/Telvo")), QStringList());
    EXPECT_EQ(modeOf(dataHome), 0755);
    EXPECT_EQ(modeOf(configHome), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultDataFolderTest,
                         ::testing::Values(UmaskCase{"umask 000", "000"}, UmaskCase{"umask 022", "022"}), CaseName());

} // namespace
