#include "support/sipbench/SipTestBench.h"

#include "engine/sip/SipEndpoint.h"
#include "support/peers/KamailioServer.h"
#include "support/peers/SippScenario.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

} // namespace

// The core's pace: rare iterations while nothing is under way, yet stack timers and incoming
// requests are served on time. Against sipp as registrar, or Kamailio and a sipp caller, at the real
// intervals.
class SipEndpointTest : public ::testing::Test {
protected:
    void registerWithExpiry(int seconds)
    {
        registrar = std::make_unique<SippScenario>(
            QStringLiteral("registrar_ok.xml"), 7000,
            QMap<QString, QString>{{QStringLiteral("expires"), QString::number(seconds)}});
        ASSERT_TRUE(registrar->start());
        bench.registerWith(SipTestBench::credentials());
        ASSERT_TRUE(registered.wait(10000));
    }
    bool waitUntilIdle()
    {
        return QTest::qWaitFor([&] { return !bench.services.endpoint().isIteratingBusy(); }, 5000);
    }

    std::unique_ptr<SippScenario> registrar;
    SipTestBench bench;
    QSignalSpy registered{&bench.delegate, &RecordingConnectionDelegate::registered};
};

// Refreshes come at nine tenths of the expiry; the idle interval (0.5 s) is below the last
// tenth, so every refresh reaches the registrar before the binding runs out.
TEST_F(SipEndpointTest, ShortRegistrationKeepsRefreshingAtTheIdlePace)
{
    constexpr int kExpirySeconds = 6;
    ASSERT_GT(std::chrono::milliseconds(kExpirySeconds * 100), bench.services.endpoint().iterationIntervals().idle);
    registerWithExpiry(kExpirySeconds);

    QElapsedTimer clock;
    clock.start();
    QList<qint64> registerTimes{0};
    int samples = 0;
    int idleSamples = 0;
    while (registerTimes.size() < 3 && clock.elapsed() < 3 * kExpirySeconds * 1000) {
        QTest::qWait(20);
        ++samples;
        idleSamples += bench.services.endpoint().isIteratingBusy() ? 0 : 1;
        if (registrar->messagesStartingWith(QStringLiteral("REGISTER")).size() > registerTimes.size())
            registerTimes << clock.elapsed();
    }

    ASSERT_EQ(registerTimes.size(), 3) << "REGISTERs seen: "
                                       << registrar->messagesStartingWith(QStringLiteral("REGISTER")).size();
    for (int i = 1; i < registerTimes.size(); ++i) {
        EXPECT_LT(registerTimes[i] - registerTimes[i - 1], kExpirySeconds * 1000) << "refresh " << i;
        EXPECT_GT(registerTimes[i] - registerTimes[i - 1], kExpirySeconds * 1000 / 2) << "refresh " << i;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return registered.count() >= 3; }, 10000)) << registered.count() << " successes";
    EXPECT_GT(idleSamples, samples * 8 / 10) << idleSamples << " of " << samples << " samples idle";
}

// The idle tick is 10 s here and the caller gives up after 2 s: only the arriving INVITE can
// have woken the core. The call comes through Kamailio, which stays up: a registrar stopped to free
// its port for the caller leaves the core retrying the registration, or the account given up, as
// the INVITE arrives. The latency itself is measured in bench_efficiency.
TEST_F(SipEndpointTest, IncomingInviteWhileIdleIsAnsweredWithRingingBeforeTheIdleTick)
{
    KamailioServer proxy;
    ASSERT_TRUE(proxy.start()) << proxy.logText().toStdString();
    bench.registerWith(SipTestBench::credentials());
    ASSERT_TRUE(registered.wait(10000)) << proxy.logText().toStdString();
    bench.services.endpoint().setIterationIntervals({2ms, 10s, 250ms});
    ASSERT_TRUE(waitUntilIdle());

    // From outside the proxy's domain, so the proxy does not challenge it.
    SippScenario caller(QStringLiteral("uac_ringing_in_time.xml"), 5090,
                        {{QStringLiteral("service"), QStringLiteral("alice")},
                         {QStringLiteral("domain"), QStringLiteral("127.0.0.2")},
                         {QStringLiteral("ringing_ms"), QStringLiteral("2000")}},
                        QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort));
    caller.setLocalAddress(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(caller.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller.waitForFinished(0ms); }, 10000));
    EXPECT_EQ(caller.exitCode(), 0) << caller.messages().join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_EQ(caller.messagesStartingWith(QStringLiteral("SIP/2.0 180")).size(), 1);
}
