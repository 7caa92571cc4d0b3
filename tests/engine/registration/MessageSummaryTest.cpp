#include "support/sipbench/SipTestBench.h"

#include "base/NotificationCenter.h"
#include "engine/registration/MRXAccountDelegate.h"
#include "support/FuzzSeeds.h"
#include "support/peers/KamailioServer.h"
#include "support/peers/SippScenario.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class RecordingAccountDelegate : public QObject, public MRXAccountDelegate {
    Q_OBJECT
public:
    bool didRecieveMWInfo(const MessageSummaryDictionary &info) override
    {
        emit received(info);
        return true;
    }

signals:
    void received(const MessageSummaryDictionary &info);
};

struct ParserCase {
    const char *name;
    const char *body;
    MessageSummaryDictionary expected;
};

} // namespace

class MessageSummaryParserTest : public ::testing::TestWithParam<ParserCase> { };

TEST_P(MessageSummaryParserTest, MapsBodyLinesToFields)
{
    EXPECT_EQ(SIPServicesManager::mapSIPFieldsToDictionary(QString::fromUtf8(GetParam().body)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, MessageSummaryParserTest,
    ::testing::Values(
        ParserCase{"TwoLinesWithTrailingBreak",
                   "Messages-Waiting: yes\r\nVoice-Message: 2/8 (0/0)\r\n",
                   {{"Messages-Waiting", "yes"}, {"Voice-Message", "2/8 (0/0)"}}},
        ParserCase{"SplitAtTheLastSeparator", "A: b: c\r\n", {{"A: b", "c"}}},
        ParserCase{"LineWithoutSeparatorSkipped",
                   "Messages-Waiting:yes\r\nVoice-Message: 1/0\r\n",
                   {{"Voice-Message", "1/0"}}},
        ParserCase{"LaterKeyReplacesEarlier", "Voice-Message: 1/0\r\nVoice-Message: 3/0", {{"Voice-Message", "3/0"}}},
        ParserCase{"BareLineFeedsEndLinesToo",
                   "Messages-Waiting: yes\nVoice-Message: 2/8\n",
                   {{"Messages-Waiting", "yes"}, {"Voice-Message", "2/8"}}},
        ParserCase{"MixedLineEnds",
                   "Messages-Waiting: no\r\nVoice-Message: 0/1\nMessage-Account: sip:a@b\r\n",
                   {{"Messages-Waiting", "no"}, {"Voice-Message", "0/1"}, {"Message-Account", "sip:a@b"}}},
        ParserCase{"LoneCarriageReturnStaysInTheValue", "Voice-Message: 1/2\r\r\n", {{"Voice-Message", "1/2\r"}}},
        ParserCase{"ABareSeparatorGivesAnEmptyKey", "\n\r\n: \n", {{"", ""}}},
        ParserCase{"EmptyValue", "Message-Account: \r\n", {{"Message-Account", ""}}}, ParserCase{"Empty", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MessageSummaryParser, FuzzSeedsGiveAtMostOneFieldPerLine)
{
    forEachFuzzSeed(QStringLiteral("message-summary"), [](const QByteArray &seed) {
        const QString body = QString::fromUtf8(seed);
        EXPECT_LE(SIPServicesManager::mapSIPFieldsToDictionary(body).size(), body.count(QLatin1Char('\n')) + 1);
    });
}

// Message-summary NOTIFYs from a voicemail server behind Kamailio, and from elsewhere.
class MessageWaitingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kamailio.start()) << kamailio.logText().toStdString();
        bench.sip.setAccountDelegate(&account);
    }
    void registerAlice()
    {
        QSignalSpy registered(&bench.delegate, &RecordingConnectionDelegate::registered);
        bench.registerWith(SipTestBench::credentials());
        ASSERT_TRUE(registered.wait(10000));
    }
    SippScenario unsolicitedNotify(const QString &remote, const QString &transport)
    {
        return SippScenario(QStringLiteral("mwi_unsolicited.xml"), 7071,
                            {{QStringLiteral("service"), QStringLiteral("alice")},
                             {QStringLiteral("domain"), KamailioServer::defaultRealm()},
                             {QStringLiteral("voice_message"), QStringLiteral("5/9 (1/2)")}},
                            remote, transport);
    }

    KamailioServer kamailio;
    SipTestBench bench;
    RecordingAccountDelegate account;
    QSignalSpy received{&account, &RecordingAccountDelegate::received};
};

TEST_F(MessageWaitingTest, SubscriptionNotifyReachesTheAccountDelegateAndBodylessOneDoesNot)
{
    SippScenario voicemail(QStringLiteral("mwi_server.xml"), 7070, {}, {}, QStringLiteral("u1"));
    ASSERT_TRUE(voicemail.start());
    registerAlice();

    ASSERT_TRUE(received.wait(10000)) << kamailio.logText().toStdString();
    const auto info = received.first().first().value<MessageSummaryDictionary>();
    EXPECT_EQ(info.value(QStringLiteral("Messages-Waiting")), QStringLiteral("yes"));
    EXPECT_EQ(info.value(QStringLiteral("Voice-Message")), QStringLiteral("2/8 (0/2)"));
    EXPECT_EQ(info.value(QStringLiteral("Message-Account")), QStringLiteral("sip:alice@example.test"));

    // The body-less NOTIFY is answered and gives no event.
    ASSERT_TRUE(voicemail.waitForMessages(QStringLiteral("SIP/2.0 200"), 3, 10s));
    EXPECT_EQ(received.count(), 1);
}

TEST_F(MessageWaitingTest, UnsolicitedNotifyThroughTheProxyIsUsed)
{
    registerAlice();
    SippScenario notify = unsolicitedNotify(QStringLiteral("127.0.0.1:7000"), QStringLiteral("u1"));
    ASSERT_TRUE(notify.start());

    ASSERT_TRUE(received.wait(10000)) << kamailio.logText().toStdString();
    EXPECT_EQ(received.first().first().value<MessageSummaryDictionary>().value(QStringLiteral("Voice-Message")),
              QStringLiteral("5/9 (1/2)"));
}

TEST_F(MessageWaitingTest, NotifyFromAnyOtherHostIsAnsweredAndIgnored)
{
    registerAlice();
    SippScenario notify = unsolicitedNotify(QStringLiteral("127.0.0.1:5060"), QStringLiteral("t1"));
    ASSERT_TRUE(notify.start());

    ASSERT_TRUE(notify.waitForFinished(10s));
    EXPECT_EQ(notify.exitCode(), 0);
    EXPECT_EQ(notify.messagesStartingWith(QStringLiteral("SIP/2.0 200")).size(), 1);
    EXPECT_EQ(received.count(), 0);
}

TEST_F(MessageWaitingTest, WithoutAccountDelegateTheFacadePostsTheDictionary)
{
    bench.sip.setAccountDelegate(nullptr);
    QObject observer;
    QVariant posted;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("MessageWaitingInformationUpdated"),
                                                    [&](const Notification &n) { posted = n.object; });
    registerAlice();
    SippScenario notify = unsolicitedNotify(QStringLiteral("127.0.0.1:7000"), QStringLiteral("u1"));
    ASSERT_TRUE(notify.start());

    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.isValid(); }, 10000));
    EXPECT_EQ(posted.value<MessageSummaryDictionary>().value(QStringLiteral("Messages-Waiting")),
              QStringLiteral("yes"));
}

#include "MessageSummaryTest.moc"
