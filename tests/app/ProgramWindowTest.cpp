#include "base/StringTable.h"
#include "support/peers/SippScenario.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

using namespace ProvisionedUser;

// The program under Xvfb against the fake Kazoo server on 127.0.0.1:443 and Kamailio, in a network
// namespace of its own; signed in by typing into the login window as a person would, who types into
// the form once it shows (its accessible tree tells when). NetworkManager (online) and logind are
// python3-dbusmock's on a private system bus.
class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world_.start()) << world_.failure(); }

    void TearDown() override
    {
        EXPECT_FALSE(program_.logFileText().contains(kPassword)) << "the password never reaches the log";
        EXPECT_FALSE(program_.standardError().contains(kPassword));
    }

    void startProgram() { ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::Window)) << world_.failure(); }

    void typeSignIn(const QString &password)
    {
        ASSERT_TRUE(program_.typeSignIn(*world_.tree, kEmail, password, kAccountText));
    }

    void signIn()
    {
        ASSERT_TRUE(world_.startKamailio()) << world_.failure();
        startProgram();
        typeSignIn(kPassword);
        ASSERT_TRUE(program_.waitForLogLine("Set status as " + kDisplayName))
            << program_.standardError().right(3000).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    }

    // Kamailio only for the cases that sign in.
    ProgramWorld world_{{.kamailioOnDemand = true}};
    const QTemporaryDir &dataDir_ = world_.dataFolder;
    SystemBusMock &systemBus_ = world_.systemBus;
    FakeKazooServer &server_ = world_.server;
    KamailioServer &kamailio_ = world_.kamailio;
    ProgramProcess &program_ = *world_.program;
};

} // namespace

TEST_F(ProgramWindowTest, SignInByKeyboardShowsTheUserAndTheVoicemailCount)
{
    signIn();
    SippScenario notify(QStringLiteral("mwi_unsolicited.xml"), 7071,
                        {{QStringLiteral("service"), kSipUser},
                         {QStringLiteral("domain"), kRealm},
                         {QStringLiteral("voice_message"), QStringLiteral("3/8 (0/2)")}},
                        QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort));
    ASSERT_TRUE(notify.start());
    EXPECT_TRUE(program_.waitForLogLine("Unread voicemail count 3"))
        << program_.standardError().right(3000).toStdString();
}

TEST_F(ProgramWindowTest, SignOutUnregistersAndQuitUnregistersBeforeExit)
{
    signIn();
    ASSERT_TRUE(program_.keys({"ctrl+shift+o"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    ASSERT_TRUE(program_.waitForLogLine("didLogoutSuccessfully"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.standardError().count("Showing the login window") == 2; }, 5000));
    const int authsBefore = server_.requestsTo("/v1/user_auth").size();

    // Back on the login window: the options screen again, and the form filled with the stored
    // choices (the password from the keyring); sign in once more, then quit.
    ASSERT_TRUE(program_.openSignInForm(*world_.tree));
    ASSERT_TRUE(program_.keys({"Return"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo("/v1/user_auth").size() > authsBefore; }, 10000))
        << program_.standardError().right(3000).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    ASSERT_TRUE(program_.keys({"ctrl+q"}));
    ASSERT_TRUE(program_.waitForExit());
    EXPECT_EQ(program_.exitCode(), 0);
    EXPECT_TRUE(kamailio_.bindings(kSipUser).isEmpty()) << "the registration left before the program did";
}

// The Secret Service stopped with SIGSTOP for the whole run: the form, the sign-in and the
// registration go on in their usual time while the password's pre-fill and save wait for it.
TEST_F(ProgramWindowTest, WithTheKeyringStoppedTheSignInRegistersWhileThePasswordSaveWaits)
{
    const uint keyring = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
    ASSERT_GT(keyring, 0u);
    ::kill(pid_t(keyring), SIGSTOP);
    signIn();
    const QString log = program_.logFileText();
    ::kill(pid_t(keyring), SIGCONT);
    EXPECT_FALSE(log.contains("given up")) << "the save is still waiting: nothing waited for it";
    EXPECT_FALSE(log.contains("could not be kept"));
}

TEST_F(ProgramWindowTest, WrongPasswordLeavesTheFormWithTheReason)
{
    startProgram();
    typeSignIn(QStringLiteral("not-the-password"));
    EXPECT_TRUE(program_.waitForLogLine("Show toast Message : "
                                        + StringTable::text(QStringLiteral("invalid_username_or_password"))))
        << program_.standardError().right(3000).toStdString();
    EXPECT_FALSE(program_.standardError().contains("not-the-password"));
}

TEST_F(ProgramWindowTest, SecondStartHandsItsUrlOverAndExits)
{
    startProgram();
    const QStringList second = {"--data-dir", dataDir_.path(), "telvooffice://auth?code=c0de&state=s"};
    EXPECT_EQ(ProgramProcess::runSecondStart(second), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program_.standardError().contains("URL: telvooffice://auth"); }, 5000))
        << program_.standardError().toStdString();
    EXPECT_FALSE(program_.standardError().contains("c0de")) << "the authorisation code is not written out";
    EXPECT_EQ(program_.process().state(), QProcess::Running);
}

TEST_F(ProgramWindowTest, SleepUnregistersAndWakeSignsInAgain)
{
    signIn();
    const int authsBefore = server_.requestsTo("/v1/user_auth").size();
    ASSERT_TRUE(systemBus_.emitPrepareForSleep(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    EXPECT_TRUE(program_.waitForLogLine("SYSTEM WENT TO SLEEP MODE"));
    ASSERT_TRUE(systemBus_.emitPrepareForSleep(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo("/v1/user_auth").size() > authsBefore; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 15000));
}
