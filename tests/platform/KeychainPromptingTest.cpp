#include "platform/PQKeychain.h"

#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

bool secretServiceRuns()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets");
}

// gnome-keyring whose default keyring ("login") is locked: storing a password makes it ask the user
// on the display to unlock it, and the job waits for an answer nobody gives.
class PromptingKeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The prompter the keyring starts through the bus shows on the test's display.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage display = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                              "org.freedesktop.DBus", "UpdateActivationEnvironment");
        display << QVariant::fromValue(QMap<QString, QString>{{"DISPLAY", qEnvironmentVariable("DISPLAY")}});
        ASSERT_EQ(QDBusConnection::sessionBus().call(display).type(), QDBusMessage::ReplyMessage);
        // A first run with a password on its standard input creates the login keyring.
        ASSERT_TRUE(startKeyring({QStringLiteral("--unlock")}, "test-keyring"));
        stopKeyring();
        ASSERT_TRUE(QTest::qWaitFor([] { return !secretServiceRuns(); }, 10000));
        ASSERT_TRUE(startKeyring({}, {}));
    }

    void TearDown() override
    {
        PQKeychain::setWaitLimit(PQKeychain::kDefaultWaitLimit);
        stopKeyring();
    }

    bool startKeyring(const QStringList &arguments, const QByteArray &password)
    {
        keyring_.setProgram(QStringLiteral("gnome-keyring-daemon"));
        keyring_.setArguments(QStringList{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")}
                              + arguments);
        keyring_.start();
        if (!keyring_.waitForStarted())
            return false;
        keyring_.write(password);
        keyring_.closeWriteChannel();
        return QTest::qWaitFor(secretServiceRuns, 10000);
    }

    void stopKeyring()
    {
        keyring_.terminate();
        if (!keyring_.waitForFinished(3000))
            keyring_.kill();
        keyring_.waitForFinished(3000);
    }

    QProcess keyring_;
};

TEST_F(PromptingKeyringTest, AWriteThatPromptsIsGivenUpWhileTheEventLoopTurns)
{
    using namespace std::chrono_literals;
    PQKeychain::setWaitLimit(1000ms);
    LogCapture log;
    EventLoopWatch watch;
    QObject context;
    std::optional<PQKeychain::Answer> written;
    PQKeychain::setPassword("pw", "office", "ada@example.com", &context,
                            [&](const PQKeychain::Answer &answer) { written = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 10000));
    EXPECT_FALSE(written->succeeded());
    EXPECT_EQ(written->error.code, PQKeychain::kNoAnswer) << written->error.description.toStdString();
    EXPECT_TRUE(log.contains("given up"));
    EXPECT_LT(watch.longestStallMs(), 200);
    std::printf("longest GUI-thread stall with a prompting keyring: %lld ms\n", qint64(watch.longestStallMs()));
}

} // namespace
