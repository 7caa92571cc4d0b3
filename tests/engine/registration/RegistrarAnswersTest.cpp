#include "support/sipbench/SipTestBench.h"

#include "engine/sip/SipEndpoint.h"
#include "support/peers/ListeningPort.h"
#include "support/peers/SippScenario.h"

#include <linphone++/linphone.hh>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QString header(const QString &message, const QString &name)
{
    const QRegularExpression line(QStringLiteral("^%1: (.*)$").arg(name), QRegularExpression::MultilineOption);
    return line.match(message).captured(1).trimmed();
}

} // namespace

// The registration road against sipp as the registrar, for exact answers and a look at the wire.
class RegistrarAnswersTest : public ::testing::Test {
protected:
    void startRegistrar(const QString &scenario, const QMap<QString, QString> &keys)
    {
        registrar = std::make_unique<SippScenario>(scenario, 7000, keys);
        ASSERT_TRUE(registrar->start());
    }
    void registerAndWait()
    {
        bench.registerWith(SipTestBench::credentials());
        ASSERT_TRUE(registered.wait(10000));
    }

    std::unique_ptr<SippScenario> registrar;
    SipTestBench bench;
    QSignalSpy registered{&bench.delegate, &RecordingConnectionDelegate::registered};
    QSignalSpy failed{&bench.delegate, &RecordingConnectionDelegate::failed};
    const QMap<QString, QString> tenSeconds{{QStringLiteral("expires"), QStringLiteral("10")}};
};

TEST_F(RegistrarAnswersTest, RegisterAndSubscribeOnTheWire)
{
    startRegistrar(QStringLiteral("registrar_ok.xml"), tenSeconds);
    registerAndWait();

    const QStringList registers = registrar->messagesStartingWith(QStringLiteral("REGISTER"));
    ASSERT_EQ(registers.size(), 1);
    const QString request = registers.first();
    EXPECT_TRUE(request.startsWith(QLatin1String("REGISTER sip:example.test SIP/2.0"))) << request.toStdString();
    EXPECT_EQ(header(request, QStringLiteral("From")).section(QLatin1Char(';'), 0, 0),
              QStringLiteral("<sip:alice@example.test>"));
    EXPECT_EQ(header(request, QStringLiteral("User-Agent")), QStringLiteral("Parlino-Mac.1.0"));
    EXPECT_TRUE(header(request, QStringLiteral("Via")).startsWith(QLatin1String("SIP/2.0/TCP 127.0.0.1:")));
    EXPECT_TRUE(header(request, QStringLiteral("Contact")).contains(QLatin1String(";transport=tcp>")));
    EXPECT_TRUE(ListeningPort::isOpen(5060));

    ASSERT_TRUE(registrar->waitForMessages(QStringLiteral("SUBSCRIBE"), 1, 5s));
    const QString subscribe = registrar->messagesStartingWith(QStringLiteral("SUBSCRIBE")).first();
    EXPECT_TRUE(subscribe.startsWith(QLatin1String("SUBSCRIBE sip:alice@example.test SIP/2.0")));
    EXPECT_EQ(header(subscribe, QStringLiteral("Route")), QStringLiteral("<sip:127.0.0.1:7000;transport=TCP;hide;lr>"));
    EXPECT_EQ(header(subscribe, QStringLiteral("Event")), QStringLiteral("message-summary"));
    EXPECT_EQ(header(subscribe, QStringLiteral("Expires")), QStringLiteral("3600"));
    EXPECT_EQ(header(subscribe, QStringLiteral("Accept")), QStringLiteral("application/simple-message-summary"));
}

TEST_F(RegistrarAnswersTest, SecondRegistrationSendsOneMoreRegisterOnTheSameConnection)
{
    startRegistrar(QStringLiteral("registrar_ok.xml"), tenSeconds);
    registerAndWait();

    bench.registerWith(SipTestBench::credentials());

    // The report may come within the call; sipp writes its log after it answers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return registered.count() >= 2 && registrar->messagesStartingWith(QStringLiteral("REGISTER")).size() >= 2;
        },
        10000))
        << registered.count() << " reports, " << failed.count() << " failures, REGISTERs:\n"
        << registrar->messagesStartingWith(QStringLiteral("REGISTER")).join(QStringLiteral("\n----\n")).toStdString();
    const QStringList registers = registrar->messagesStartingWith(QStringLiteral("REGISTER"));
    ASSERT_EQ(registers.size(), 2);
    EXPECT_EQ(header(registers[0], QStringLiteral("Contact")), header(registers[1], QStringLiteral("Contact")));
    EXPECT_EQ(header(registers[0], QStringLiteral("Call-ID")), header(registers[1], QStringLiteral("Call-ID")));
}

TEST_F(RegistrarAnswersTest, EveryRefreshReportsSuccessAndReappliesCodecsAndDevices)
{
    startRegistrar(QStringLiteral("registrar_ok.xml"), tenSeconds);
    registerAndWait();

    ASSERT_TRUE(registered.wait(15000));

    EXPECT_EQ(registrar->messagesStartingWith(QStringLiteral("REGISTER")).size(), 2);
    EXPECT_EQ(bench.soundDevices.reapplied, 2);
    QStringList order;
    for (const auto &payload : bench.services.endpoint().core()->getAudioPayloadTypes())
        if (payload->enabled())
            order << QString::fromStdString(payload->getMimeType());
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.mid(0, 3), QStringList({"PCMU", "G722", "PCMA"}));
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(RegistrarAnswersTest, ChallengeOfAnyRealmIsAnswered)
{
    startRegistrar(QStringLiteral("registrar_challenge.xml"), tenSeconds);
    registerAndWait();
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(RegistrarAnswersTest, ExitSendsTheUnregisterBeforeReturning)
{
    startRegistrar(QStringLiteral("registrar_ok.xml"), tenSeconds);
    registerAndWait();

    bench.registration.cleanUpForApplicationTermination();

    ASSERT_TRUE(registrar->waitForMessages(QStringLiteral("REGISTER"), 2, 1s));
    const QString unregister = registrar->messagesStartingWith(QStringLiteral("REGISTER")).last();
    EXPECT_EQ(header(unregister, QStringLiteral("Expires")), QStringLiteral("0")) << unregister.toStdString();
    EXPECT_TRUE(bench.services.endpoint().hasCore());
}

struct Rejection {
    const char *status;
    const char *reason;
};

class RegistrarRejectionTest : public RegistrarAnswersTest, public ::testing::WithParamInterface<Rejection> { };

TEST_P(RegistrarRejectionTest, ReportsOneFailureWithTheStatus)
{
    const Rejection rejection = GetParam();
    startRegistrar(QStringLiteral("registrar_reject.xml"),
                   {{QStringLiteral("status"), QString::fromLatin1(rejection.status)},
                    {QStringLiteral("reason"), QString::fromLatin1(rejection.reason)}});
    QSignalSpy unregistered(&bench.delegate, &RecordingConnectionDelegate::unregistered);

    bench.registerWith(SipTestBench::credentials());

    ASSERT_TRUE(failed.wait(10000));
    const auto error = failed.first().first().value<Error>();
    EXPECT_EQ(error.domain, QStringLiteral("com.telvooffice.sip"));
    EXPECT_EQ(error.code, QByteArray(rejection.status).toInt());
    EXPECT_EQ(error.description, QString::fromLatin1(rejection.reason));
    ASSERT_TRUE(unregistered.wait(5000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(registered.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, RegistrarRejectionTest,
                         ::testing::Values(Rejection{"403", "Forbidden"}, Rejection{"404", "Not Found"},
                                           Rejection{"500", "Server Internal Error"}),
                         [](const auto &info) { return std::string(info.param.status); });

// The library gives up after its transaction timer (32 s) and names it an I/O failure.
TEST_F(RegistrarAnswersTest, UnansweredRegisterFailsOnce)
{
    startRegistrar(QStringLiteral("registrar_silent.xml"), {});

    bench.registerWith(SipTestBench::credentials());

    ASSERT_TRUE(failed.wait(45000));
    const auto error = failed.first().first().value<Error>();
    EXPECT_EQ(error.code, 503) << error.description.toStdString();
    EXPECT_EQ(failed.count(), 1);
}
