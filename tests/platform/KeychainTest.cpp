#include "platform/PQKeychain.h"

#include "support/EventLoopWatch.h"
#include "support/KeyringWait.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QUuid>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>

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
    const auto first = KeyringWait::store("first", service, "ada@example.com");
    ASSERT_TRUE(first.succeeded()) << first.error.description.toStdString();
    ASSERT_TRUE(KeyringWait::store("sëcond", service, "ada@example.com").succeeded());
    EXPECT_EQ(KeyringWait::password(service, "ada@example.com").password(), QString::fromUtf8("sëcond"));
    EXPECT_EQ(KeyringWait::password(service, "ada@example.com").data, QString::fromUtf8("sëcond").toUtf8());
    EXPECT_TRUE(KeyringWait::password(service, "bob@example.com").password().isNull()) << "items are per account";

    ASSERT_TRUE(KeyringWait::remove(service, "ada@example.com").succeeded());
    const auto removed = KeyringWait::password(service, "ada@example.com");
    EXPECT_TRUE(removed.password().isNull());
    EXPECT_EQ(removed.error.domain, "com.pellquin.pqkeychain");
    EXPECT_NE(removed.error.code, 0);
}

TEST(Keychain, NeverStoredReadsAsNullWithTheKeyringsCode)
{
    const auto answer = KeyringWait::password(freshService(), "ada@example.com");
    EXPECT_TRUE(answer.password().isNull());
    EXPECT_EQ(answer.error.code, 1) << "entry not found";
}

TEST(Keychain, EmptyPasswordReadsAsNull)
{
    const QString service = freshService();
    ASSERT_TRUE(KeyringWait::store("", service, "ada@example.com").succeeded());
    EXPECT_TRUE(KeyringWait::password(service, "ada@example.com").password().isNull());
}

TEST(Keychain, MissingArgumentsFailWithoutTouchingTheKeyring)
{
    struct Case {
        QString password, service, account;
    };
    const Case cases[] = {{"pw", {}, "a"}, {"pw", "s", {}}, {{}, "s", "a"}};
    for (const auto &c : cases)
        EXPECT_EQ(KeyringWait::store(c.password, c.service, c.account).error.code, -1001);
    EXPECT_EQ(KeyringWait::password({}, "a").error.code, -1001);
    EXPECT_EQ(KeyringWait::remove("s", {}).error.code, -1001);
}

TEST(Keychain, AnswersArriveLaterAsQueuedCallsAndNeverAfterTheirContextIsGone)
{
    const QString service = freshService();
    ASSERT_TRUE(KeyringWait::store("pw", service, "ada@example.com").succeeded());
    QObject context;
    QStringList answers;
    PQKeychain::passwordForService(service, "ada@example.com", &context,
                                   [&](const PQKeychain::Answer &answer) { answers << answer.password(); });
    PQKeychain::passwordForService({}, "ada@example.com", &context,
                                   [&](const PQKeychain::Answer &answer) { answers << answer.error.description; });
    EXPECT_TRUE(answers.isEmpty()) << "not even a refused call answers before it returns";
    {
        QObject gone;
        PQKeychain::passwordForService(service, "ada@example.com", &gone,
                                       [&](const PQKeychain::Answer &) { answers << "gone"; });
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers.contains("pw"));
    EXPECT_FALSE(answers.contains("gone"));
}

// The Secret Service stopped with SIGSTOP: calls return at once, the event loop keeps turning,
// and each waiting call is given up at the limit with a log line.
TEST(Keychain, AKeyringThatDoesNotAnswerIsGivenUpWhileTheEventLoopTurns)
{
    using namespace std::chrono_literals;
    const QString service = freshService();
    ASSERT_TRUE(KeyringWait::store("pw", service, "ada@example.com").succeeded());
    const uint keyring = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
    ASSERT_GT(keyring, 0u);

    PQKeychain::setWaitLimit(300ms);
    ::kill(pid_t(keyring), SIGSTOP);
    LogCapture log;
    EventLoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    QObject context;
    std::optional<PQKeychain::Answer> read;
    std::optional<PQKeychain::Answer> write;
    PQKeychain::passwordForService(service, "ada@example.com", &context,
                                   [&](const PQKeychain::Answer &answer) { read = answer; });
    PQKeychain::setPassword("new", service, "ada@example.com", &context,
                            [&](const PQKeychain::Answer &answer) { write = answer; });
    const qint64 returnedAfter = clock.elapsed();
    const bool answered = QTest::qWaitFor([&] { return read && write; }, 5000);
    const qint64 waited = clock.elapsed();
    ::kill(pid_t(keyring), SIGCONT);
    PQKeychain::setWaitLimit(PQKeychain::kDefaultWaitLimit);

    ASSERT_TRUE(answered);
    EXPECT_LT(returnedAfter, 50) << "the calls return at once";
    EXPECT_TRUE(read->password().isNull());
    EXPECT_EQ(read->error.code, PQKeychain::kNoAnswer);
    EXPECT_EQ(write->error.code, PQKeychain::kNoAnswer);
    EXPECT_GE(waited, 250) << "given up at the limit";
    EXPECT_TRUE(log.contains("given up"));
    EXPECT_LT(watch.longestStallMs(), 200);
    std::printf("longest GUI-thread stall with the keyring stopped: %lld ms\n", qint64(watch.longestStallMs()));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return KeyringWait::password(service, "ada@example.com").password() == "new"; }, 30000))
        << "the keyring answers again, and the write given up still lands in order";
}
