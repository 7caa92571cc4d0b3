#include "support/sipbench/SipTestBench.h"

#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "engine/sip/SipTransport.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RecordingServicesDelegate : public QObject, public SIPServiceRegistrationDelegate {
    Q_OBJECT
public:
    bool didFailToRegisterWithError(const Error &error) override
    {
        emit failed(error);
        return true;
    }

signals:
    void failed(const Error &error);
};

} // namespace

// Starts that cannot succeed: they report "Still Logging out", log the step's own message and
// tear down like any failure. No peer is needed.
class StartFailureTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setValue(QStringLiteral("SipLogLevel"), 5); }

    void startWithTransport(qint64 transport)
    {
        bench.sip.setRegistrationDelegate(&bench.provider);
        bench.sip.configureServerWithEndpointConfiguration(
            EndpointConfiguration(transport, QStringLiteral("5060"), QStringLiteral("1.0"), 1),
            AccountConfiguration(QStringLiteral("example.test"), QStringLiteral("alice"), QStringLiteral("alicepw"),
                                 QStringLiteral("127.0.0.1")),
            LogConfiguration(QString(), 5));
        bench.sip.proceedForRegistration();
    }
    void expectStillLoggingOut(const QString &logged)
    {
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_EQ(failed.first().first().value<Error>(), SIPServicesManager::stillLoggingOutError());
        EXPECT_TRUE(log.contains(logged)) << log.lines().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(unregistered.wait(5000));
        EXPECT_FALSE(bench.services.endpoint().hasCore());
        EXPECT_EQ(failed.count(), 1);
    }

    LogCapture log;
    SipTestBench bench;
    QSignalSpy failed{&bench.delegate, &RecordingConnectionDelegate::failed};
    QSignalSpy unregistered{&bench.delegate, &RecordingConnectionDelegate::unregistered};
};

TEST_F(StartFailureTest, StillLoggingOutIsTheFixedError)
{
    const Error error = SIPServicesManager::stillLoggingOutError();
    EXPECT_EQ(error.domain, QStringLiteral("com.telvooffice.sip"));
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.description, QStringLiteral("Still Logging out"));
}

class UnsupportedTransportTest : public StartFailureTest, public ::testing::WithParamInterface<qint64> { };

TEST_P(UnsupportedTransportTest, FailsToCreateTheTransport)
{
    startWithTransport(GetParam());
    expectStillLoggingOut(QStringLiteral("Failed to create transport : "));
}

// 0 and 12 are outside the table; SCTP, the loop transports and the bare IPv6 flag cannot be built here.
INSTANTIATE_TEST_SUITE_P(Numbers, UnsupportedTransportTest, ::testing::Values(0, 4, 5, 6, 7, 8, 12));

TEST_F(StartFailureTest, EmptyUserNameOrDomainFailsTheStart)
{
    for (const auto &credentials : {MRXSIPLoginCredentials(QString(), QStringLiteral("pw"),
                                                           QStringLiteral("example.test"), QStringLiteral("127.0.0.1")),
                                    MRXSIPLoginCredentials(QStringLiteral("alice"), QStringLiteral("pw"), QString(),
                                                           QStringLiteral("127.0.0.1"))}) {
        failed.clear();
        unregistered.clear();
        bench.registerWith(credentials);
        expectStillLoggingOut(QStringLiteral("Account creation error : "));
    }
}

TEST_F(StartFailureTest, ReRegisterThatCannotBeSentIsReportedLikeAFailedStart)
{
    RecordingServicesDelegate services;
    bench.services.setServicesRegistrationDelegate(&services);
    QSignalSpy servicesFailed(&services, &RecordingServicesDelegate::failed);
    bench.configuration.setEndpointConfiguration(
        EndpointConfiguration(12, QStringLiteral("5060"), QStringLiteral("1.0"), 1));
    bench.services.prepareForRegistration();
    ASSERT_TRUE(servicesFailed.wait(5000));

    // The core is still there, without an account to refresh.
    bench.services.prepareForRegistration();

    ASSERT_TRUE(servicesFailed.wait(5000));
    EXPECT_EQ(servicesFailed.at(1).first().value<Error>(), SIPServicesManager::stillLoggingOutError());
}

TEST_F(StartFailureTest, WithoutRegistrationDelegateTheFacadePostsNotifications)
{
    QObject observer;
    QStringList posted;
    QVariant failureObject;
    for (const QString &name :
         {QStringLiteral("RegisteraionFailedNotification"), QStringLiteral("UnregisteredNotification")})
        NotificationCenter::defaultCenter().addObserver(&observer, name, [&](const Notification &n) {
            posted << n.name;
            if (n.name == QLatin1String("RegisteraionFailedNotification"))
                failureObject = n.object;
        });
    bench.sip.configureServerWithEndpointConfiguration(
        EndpointConfiguration(12, QStringLiteral("5060"), QStringLiteral("1.0"), 1),
        AccountConfiguration(QStringLiteral("example.test"), QStringLiteral("alice"), QStringLiteral("pw"),
                             QStringLiteral("127.0.0.1")),
        LogConfiguration(QString(), 4));

    bench.sip.proceedForRegistration();

    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.size() == 2; }, 5000));
    EXPECT_EQ(posted, QStringList({"RegisteraionFailedNotification", "UnregisteredNotification"}));
    EXPECT_EQ(failureObject.value<Error>(), SIPServicesManager::stillLoggingOutError());
}

TEST(HostResolution, NameThatDoesNotResolveIsUsedUnchanged)
{
    EXPECT_EQ(SIPServicesManager::resolveHostName(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(SIPServicesManager::resolveHostName(QStringLiteral("10.1.2.3")), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(SIPServicesManager::resolveHostName(QStringLiteral("no-such-host.invalid")),
              QStringLiteral("no-such-host.invalid"));
    EXPECT_EQ(SIPServicesManager::resolveHostName(QString()), QString());
}

TEST(TransportNumbers, MapToTheLibraryTypes)
{
    const QList<quint32> expected{0, 1, 2, 3, 4, 5, 6, 7, 0x80, 0x81, 0x82, 0x83, 0};
    for (qint64 number = 0; number <= 12; ++number)
        EXPECT_EQ(SipTransport::typeForNumber(number), expected[number]) << number;
    EXPECT_EQ(SipTransport::typeForNumber(-1), 0u);
}

TEST(TransportNumbers, NameTheProtocolOverEitherAddressFamily)
{
    const QStringList expected{"", "UDP", "TCP", "TLS", "", "", "", "", "", "UDP", "TCP", "TLS"};
    for (qint64 number = 0; number <= 11; ++number)
        EXPECT_EQ(SipTransport::name(SipTransport::typeForNumber(number)), expected[number]) << number;
}

#include "StartFailureTest.moc"
