#include "support/sipbench/SipTestBench.h"

#include "base/NotificationCenter.h"
#include "engine/calls/MRXCall.h"
#include "support/peers/KamailioServer.h"
#include "support/peers/SippScenario.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The registration road against Kamailio with digest authentication.
class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kamailio.start()) << kamailio.logText().toStdString(); }

    KamailioServer kamailio;
    SipTestBench bench;
    QSignalSpy registered{&bench.delegate, &RecordingConnectionDelegate::registered};
    QSignalSpy unregistered{&bench.delegate, &RecordingConnectionDelegate::unregistered};
    QSignalSpy failed{&bench.delegate, &RecordingConnectionDelegate::failed};
};

TEST_F(RegistrationTest, SucceedsAndLeavesOneBindingOverTcp)
{
    bench.registerWith(SipTestBench::credentials());

    ASSERT_TRUE(registered.wait(10000)) << kamailio.logText().toStdString();
    EXPECT_EQ(failed.count(), 0);
    const QStringList bindings = kamailio.bindings(QStringLiteral("alice"));
    ASSERT_EQ(bindings.size(), 1);
    EXPECT_TRUE(bindings.first().startsWith(QLatin1String("sip:alice@127.0.0.1:"))) << bindings.first().toStdString();
    EXPECT_TRUE(bindings.first().contains(QLatin1String("transport=tcp"))) << bindings.first().toStdString();
    EXPECT_EQ(bench.soundDevices.reapplied, 1);
}

TEST_F(RegistrationTest, WrongPasswordFailsOnceTearsDownAndReportsUnregisteredAfterTheDelay)
{
    // Timed from the reports themselves: a busy event loop may run other work before the test resumes.
    QElapsedTimer sinceFailure;
    qint64 reportedAfterMs = -1;
    QObject::connect(&bench.delegate, &RecordingConnectionDelegate::failed, [&] { sinceFailure.start(); });
    QObject::connect(&bench.delegate, &RecordingConnectionDelegate::unregistered,
                     [&] { reportedAfterMs = sinceFailure.isValid() ? sinceFailure.elapsed() : -1; });
    bench.registerWith(SipTestBench::credentials(QStringLiteral("alice"), QStringLiteral("wrong")));

    ASSERT_TRUE(failed.wait(10000));
    const auto error = failed.first().first().value<Error>();
    EXPECT_EQ(error.domain, QStringLiteral("com.telvooffice.sip"));
    EXPECT_EQ(error.code, 403);
    EXPECT_EQ(error.description, QStringLiteral("Forbidden"));

    ASSERT_TRUE(unregistered.wait(5000));
    EXPECT_GE(reportedAfterMs, bench.sip.unregisterReportDelay().count() - 20);
    EXPECT_FALSE(bench.services.endpoint().hasCore());
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(registered.count(), 0);
    EXPECT_TRUE(kamailio.bindings(QStringLiteral("alice")).isEmpty());
}

TEST_F(RegistrationTest, RegistrationStartedSoonAfterAFailureKeepsItsOwnEvents)
{
    bench.sip.setUnregisterReportDelay(std::chrono::milliseconds(800));
    bench.registerWith(SipTestBench::credentials(QStringLiteral("alice"), QStringLiteral("wrong")));
    ASSERT_TRUE(failed.wait(10000));
    const auto failedCore = bench.services.endpoint().core();
    ASSERT_TRUE(bench.services.endpoint().isStopping());

    // Asked for while the old core is still stopping: a new core starts once it is off.
    bench.registerWith(SipTestBench::credentials());
    ASSERT_TRUE(registered.wait(10000));
    EXPECT_NE(bench.services.endpoint().core(), failedCore);

    // The stale "unregistered" step neither reports nor takes the delegates away.
    EXPECT_FALSE(unregistered.wait(1200));
    bench.registerWith(SipTestBench::credentials());
    EXPECT_TRUE(registered.wait(10000));
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(RegistrationTest, SecondRegistrationRefreshesTheRunningAccount)
{
    bench.registerWith(SipTestBench::credentials());
    ASSERT_TRUE(registered.wait(10000));
    const auto core = bench.services.endpoint().core();

    bench.registerWith(SipTestBench::credentials());

    ASSERT_TRUE(registered.wait(10000));
    EXPECT_EQ(bench.services.endpoint().core(), core);
    EXPECT_EQ(kamailio.bindings(QStringLiteral("alice")).size(), 1);
    EXPECT_EQ(bench.soundDevices.reapplied, 2);
}

TEST_F(RegistrationTest, UnregistrationTearsDownAndReportsOnce)
{
    bench.registerWith(SipTestBench::credentials());
    ASSERT_TRUE(registered.wait(10000));

    bench.sip.proceedForUnRegistration();

    ASSERT_TRUE(unregistered.wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio.bindings(QStringLiteral("alice")).isEmpty(); }, 5000));
    EXPECT_FALSE(bench.services.endpoint().hasCore());
    EXPECT_EQ(unregistered.count(), 1);
}

// Without delegates the facade posts what it is told: nothing in the program listens (its delegates
// take every event), so these posts are observed here.
TEST_F(RegistrationTest, WithoutDelegatesTheFacadePostsTheRegistrationAndTheCall)
{
    using namespace std::chrono_literals;
    QObject observer;
    QStringList posted;
    QList<MRXCallPtr> calls;
    for (const char *name : {"RegisteredNotification", "IncomingCallNotification", "CallStateChanged"})
        NotificationCenter::defaultCenter().addObserver(&observer, name, [&](const Notification &n) {
            posted << n.name;
            if (n.name != QLatin1String("RegisteredNotification"))
                calls << n.object.value<MRXCallPtr>();
        });
    // The call road as the program wires it, for this case only; undone before the bench's call
    // manager goes.
    bench.services.setServicesCallDelegate(&bench.calls);
    const std::unique_ptr<SIPServicesManager, void (*)(SIPServicesManager *)> unwire(
        &bench.services, [](SIPServicesManager *services) { services->setServicesCallDelegate(nullptr); });
    bench.registerWith(SipTestBench::credentials());
    // The connection provider steps aside before the registrar answers.
    bench.sip.setRegistrationDelegate(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 10000)) << kamailio.logText().toStdString();
    EXPECT_EQ(posted, QStringList{"RegisteredNotification"});
    EXPECT_EQ(registered.count(), 0);

    // A caller from outside the proxy's domain (so not challenged) that rings us through the proxy
    // and cancels; nobody takes the call's events.
    SippScenario caller(QStringLiteral("uac_ringing_in_time.xml"), 5090,
                        {{QStringLiteral("service"), QStringLiteral("alice")},
                         {QStringLiteral("domain"), QStringLiteral("127.0.0.2")},
                         {QStringLiteral("ringing_ms"), QStringLiteral("5000")}},
                        QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort));
    caller.setLocalAddress(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(caller.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller.waitForFinished(0ms); }, 15000));
    EXPECT_EQ(caller.exitCode(), 0) << caller.messages().join(QStringLiteral("\n----\n")).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.contains(QStringLiteral("CallStateChanged")); }, 5000));
    EXPECT_EQ(posted.mid(0, 2), (QStringList{"RegisteredNotification", "IncomingCallNotification"}));
    ASSERT_FALSE(calls.isEmpty());
    for (const MRXCallPtr &call : calls) {
        ASSERT_TRUE(call);
        EXPECT_EQ(call->callId, calls.first()->callId);
    }
}
