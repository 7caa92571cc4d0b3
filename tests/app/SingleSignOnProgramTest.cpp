#include "base/AppPaths.h"
#include "signin/TOSSOUserInfo.h"
#include "support/KeyringWait.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using ProvisionedUser::kSipUser;
const QString kClientSecret = QStringLiteral("M4TQ7ZR2XK9PLW3NC8VB6YD1HJ5SFG0E");

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

// Single sign-on with the real program under Xvfb: the desktop's URL handlers are registered in the
// test's own XDG folders, the "browser" is a script that writes down the page it was asked to open,
// and the redirect comes back through xdg-open, a second start and the running instance.
class SingleSignOnProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.start()) << world_.failure();
        ASSERT_NO_FATAL_FAILURE(registerUrlHandlers());
    }

    void registerUrlHandlers()
    {
        const QString applications = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("applications");
        ASSERT_TRUE(QDir().mkpath(applications));
        ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME")));
        const QString browser = QDir(dataDir_.path()).filePath("browser.sh");
        ASSERT_TRUE(writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + browserLog().toUtf8() + "\"\n",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(writeFile(QDir(applications).filePath("test-browser.desktop"),
                              "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + browser.toUtf8()
                                  + " %u\nMimeType=x-scheme-handler/https;\n"));
        // The program's own entry, as installed, with this run's data folder so the second start finds
        // the running instance.
        QFile installed(QStringLiteral(DESKTOP_FILE));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        QByteArray entry = installed.readAll();
        entry.replace("Exec=telvo-office %u",
                      "Exec=" + ProgramProcess::binary().toUtf8() + " --data-dir " + dataDir_.path().toUtf8() + " %u");
        ASSERT_TRUE(writeFile(QDir(applications).filePath("telvo-office.desktop"), entry));
        ASSERT_TRUE(run("xdg-mime", {"default", "test-browser.desktop", "x-scheme-handler/https"}));
        ASSERT_TRUE(run("xdg-mime", {"default", "telvo-office.desktop", "x-scheme-handler/telvooffice"}));
    }

    QString browserLog() const { return QDir(dataDir_.path()).filePath("browser.log"); }

    QStringList openedPages() const
    {
        QFile log(browserLog());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }

    // The state the browser was sent with, inside the sign-out page's "next".
    QString openedState() const
    {
        const QUrl signOut(openedPages().last());
        const QUrl authorize(QUrlQuery(signOut).queryItemValue("next", QUrl::FullyDecoded));
        return QUrlQuery(authorize).queryItemValue("state");
    }

    void expectNoSecretsLeft()
    {
        const QStringList secrets{"SSOJWT", kClientSecret, "code=C1"};
        for (const QString &secret : secrets)
            EXPECT_FALSE(program_.standardError().contains(secret)) << secret.toStdString() << " on the console";
        QDirIterator files(dataDir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path == browserLog())
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            for (const QString &secret : secrets)
                EXPECT_FALSE(content.contains(secret.toUtf8()))
                    << path.toStdString() << " holds " << secret.toStdString();
        }
    }

    // No blank in the data folder's path: xdg-open splits a desktop entry's command at blanks.
    ProgramWorld world_{{.dataFolderTemplate = QDir::tempPath() + QStringLiteral("/telvo-sso-XXXXXX")}};
    const QTemporaryDir &dataDir_ = world_.dataFolder;
    SystemBusMock &systemBus_ = world_.systemBus;
    FakeKazooServer &server_ = world_.server;
    KamailioServer &kamailio_ = world_.kamailio;
    ProgramProcess &program_ = *world_.program;
};

} // namespace

TEST_F(SingleSignOnProgramTest, TheBrowsersRedirectSignsInAndARejectionForgetsTheRecord)
{
    ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::Window, {.accessible = false})) << world_.failure();
    ASSERT_TRUE(program_.keys({"space"})); // the single-sign-on button has the focus
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedPages().isEmpty(); }, 15000))
        << program_.standardError().right(3000).toStdString();
    EXPECT_TRUE(openedPages().first().startsWith(server_.accountsBaseURL() + "/account/logout?next="));

    ASSERT_TRUE(run("xdg-open", {"telvooffice://auth?state=" + openedState() + "&code=C1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 20000))
        << program_.standardError().right(4000).toStdString();
    EXPECT_EQ(server_.requestsTo("/oauth2/access_token").size(), 1);
    EXPECT_EQ(server_.requestsTo("/v1/auth/tokeninfo").size(), 1);

    AppPaths::setDataFolder(dataDir_.path());
    ASSERT_TRUE(QTest::qWaitFor([] { return KeyringWait::savedRecord().has_value(); }, 10000))
        << "the record is saved, its tokens in the keyring";

    // After a sleep the saved token signs in again; the back-end now rejects it, and the record goes.
    server_.setSwitch("GET /v1/auth/tokeninfo", {{"status", 401}});
    ASSERT_TRUE(systemBus_.emitPrepareForSleep(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    ASSERT_TRUE(systemBus_.emitPrepareForSleep(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo("/v1/auth/tokeninfo").size() == 2; }, 15000))
        << program_.standardError().right(3000).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return !KeyringWait::savedRecord(); }, 10000));
    // The file goes first; the keyring's answer to the deletion of the tokens may come after.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return KeyringWait::password(TOSSOUserInfo::kKeychainService, "access.token").password().isNull(); },
        10000));
    EXPECT_EQ(openedPages().size(), 1) << "the browser was only needed once";
    expectNoSecretsLeft();
}
