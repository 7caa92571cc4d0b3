#include "platform/PQKeychain.h"

#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each case uses its own service, so cases never see each other's items.
QString freshService()
{
    return QStringLiteral("office-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

TEST(Keychain, StoreReadReplaceAndDelete)
{
    const QString service = freshService();
    Error error;
    ASSERT_TRUE(PQKeychain::setPassword("first", service, "ada@example.com", &error))
        << error.description.toStdString();
    ASSERT_TRUE(PQKeychain::setPassword("sëcond", service, "ada@example.com", &error));
    EXPECT_EQ(PQKeychain::passwordForService(service, "ada@example.com"), QString::fromUtf8("sëcond"));
    EXPECT_EQ(PQKeychain::passwordDataForService(service, "ada@example.com"), QString::fromUtf8("sëcond").toUtf8());
    EXPECT_TRUE(PQKeychain::passwordForService(service, "bob@example.com").isNull()) << "items are per account";

    ASSERT_TRUE(PQKeychain::deletePasswordForService(service, "ada@example.com"));
    EXPECT_TRUE(PQKeychain::passwordForService(service, "ada@example.com", &error).isNull());
    EXPECT_EQ(error.domain, "com.pellquin.pqkeychain");
    EXPECT_NE(error.code, 0);
}

TEST(Keychain, NeverStoredReadsAsNullWithTheKeyringsCode)
{
    Error error;
    EXPECT_TRUE(PQKeychain::passwordForService(freshService(), "ada@example.com", &error).isNull());
    EXPECT_EQ(error.code, 1) << "entry not found";
}

TEST(Keychain, EmptyPasswordReadsAsNull)
{
    const QString service = freshService();
    ASSERT_TRUE(PQKeychain::setPassword("", service, "ada@example.com"));
    EXPECT_TRUE(PQKeychain::passwordForService(service, "ada@example.com").isNull());
}

TEST(Keychain, MissingArgumentsFailWithoutTouchingTheKeyring)
{
    struct Case {
        QString password, service, account;
    };
    const Case cases[] = {{"pw", {}, "a"}, {"pw", "s", {}}, {{}, "s", "a"}};
    for (const auto &c : cases) {
        Error error;
        EXPECT_FALSE(PQKeychain::setPassword(c.password, c.service, c.account, &error));
        EXPECT_EQ(error.code, -1001);
    }
    Error readError;
    EXPECT_TRUE(PQKeychain::passwordForService({}, "a", &readError).isNull());
    EXPECT_EQ(readError.code, -1001);
    Error deleteError;
    EXPECT_FALSE(PQKeychain::deletePasswordForService("s", {}, &deleteError));
    EXPECT_EQ(deleteError.code, -1001);
}

TEST(Keychain, AKeyringThatDoesNotAnswerCountsAsNoPasswordWhileTheEventLoopTurns)
{
    using namespace std::chrono_literals;
    const QString service = freshService();
    ASSERT_TRUE(PQKeychain::setPassword("pw", service, "ada@example.com"));
    const uint keyring = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
    ASSERT_GT(keyring, 0u);

    PQKeychain::setWaitLimit(300ms);
    ::kill(pid_t(keyring), SIGSTOP);
    LogCapture log;
    EventLoopWatch watch;
    Error error;
    QElapsedTimer clock;
    clock.start();
    const QString stalled = PQKeychain::passwordForService(service, "ada@example.com", &error);
    const qint64 waited = clock.elapsed();
    ::kill(pid_t(keyring), SIGCONT);
    PQKeychain::setWaitLimit(PQKeychain::kDefaultWaitLimit);

    EXPECT_TRUE(stalled.isNull());
    EXPECT_EQ(error.code, PQKeychain::kNoAnswer);
    EXPECT_GE(waited, 250) << "it waited for the limit";
    EXPECT_LT(waited, 5000);
    EXPECT_TRUE(log.contains("no stored password"));
    EXPECT_GT(watch.ticks(), 10) << "the event loop kept turning while it waited";
    EXPECT_EQ(PQKeychain::passwordForService(service, "ada@example.com"), "pw") << "the keyring answers again";
}
