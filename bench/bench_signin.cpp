// Sign-in of the whole program (the headless test driver) against the fake Kazoo server on
// 127.0.0.1:443 and Kamailio on 127.0.0.1:7000: the time from the start of the sign-in to
// SIP-LOGGEDIN, by the driver's own event times and by the wall clock from process start; the
// resident memory of the signed-in idle driver, and after calls to a second user agent that
// answers, as a leak check.
#include "support/driver/DriverProcess.h"

#include "engine/sip/SipLogWriter.h"
#include "support/FakeKazooServer.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"
#include "support/peers/KamailioServer.h"

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSignIns = 20;
constexpr int kCalls = 50;
constexpr int kSettleMs = 2000;
const QString kRealm = QStringLiteral("127.0.0.1");
const QString kPeerNumber = QStringLiteral("1002");
const QString kPeerPassword = QStringLiteral("peerpw");

struct SignInTimes {
    std::vector<double> driver;
    std::vector<double> wall;
};

// One sign-in of a fresh driver with a fresh data folder; false when it did not reach SIP-LOGGEDIN.
bool signInOnce(const FakeKazooServer &server, SignInTimes &times)
{
    QTemporaryDir data;
    DriverProcess driver;
    QElapsedTimer clock;
    clock.start();
    if (!driver.startSigningIn(server, data.path()))
        return false;
    const auto loggedIn = driver.waitFor(DriverProcess::connection("SIP-LOGGEDIN"));
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    if (!loggedIn)
        return false;
    const QList<QJsonObject> events = driver.events();
    const auto first = std::find_if(events.begin(), events.end(), DriverProcess::event("connection"));
    times.driver.push_back(loggedIn->value("t").toDouble() - first->value("t").toDouble());
    times.wall.push_back(wall);
    return driver.quit() == 0;
}

struct Memory {
    double idle = 0;
    double afterFirstCall = 0;
    double afterLastCall = 0;
};

// A call to the peer that it answers, confirmed, then hung up by us.
bool callOnce(DriverProcess &driver, LoopbackSipCore &peer)
{
    driver.send("call " + kPeerNumber);
    if (!driver.waitFor(DriverProcess::callState(5)))
        return false;
    driver.send("hangup");
    return driver.waitFor(DriverProcess::callState(6))
           && QTest::qWaitFor([&] { return peer.core()->getCallsNb() == 0; }, 10000);
}

bool measureMemory(const FakeKazooServer &server, Memory &memory)
{
    QTemporaryDir data;
    DriverProcess driver;
    if (!driver.startSigningIn(server, data.path()) || !driver.waitFor(DriverProcess::connection("SIP-LOGGEDIN")))
        return false;
    // Idle means after the start-up work has settled.
    QTest::qWait(kSettleMs);
    memory.idle = residentMegabytes(driver.processId());

    auto recorder = std::make_shared<PeerCallRecorder>();
    recorder->answerIncoming = true;
    LoopbackSipCore peer(kPeerNumber, 5070, KamailioServer::kPort);
    peer.core()->addListener(recorder);
    peer.registerAs(kPeerNumber, kPeerPassword, kRealm);
    if (!QTest::qWaitFor([&] { return peer.isRegistered(); }, 10000))
        return false;
    for (int call = 1; call <= kCalls; ++call) {
        if (!callOnce(driver, peer)) {
            std::fprintf(stderr, "call %d did not complete; the driver's standard error:\n%s\n", call,
                         driver.standardError().constData());
            return false;
        }
        if (call == 1 || call == kCalls) {
            QTest::qWait(kSettleMs);
            (call == 1 ? memory.afterFirstCall : memory.afterLastCall) = residentMegabytes(driver.processId());
        }
    }
    return driver.quit() == 0;
}

void printTimes(const char *name, const std::vector<double> &values)
{
    const Spread s = spread(values);
    std::printf("  %-44s %8.1f %8.1f %8.1f\n", name, s.median, s.min, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    // The fake server takes 443, Kamailio 7000 and the driver 5060: run in a network namespace of our own.
    if (!runInOwnNetworkNamespace(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    // The second user agent's library log would run through the table.
    SipLogWriter::sharedWriter().applyLevel(0);
    FakeKazooServer server;
    if (!server.start(443)) {
        std::fprintf(stderr, "the fake Kazoo server did not start\n");
        return 1;
    }
    KamailioServer kamailio({{QStringLiteral("alice_sip"), QStringLiteral("s3cret")}, {kPeerNumber, kPeerPassword}}, kRealm);
    if (!kamailio.start()) {
        std::fprintf(stderr, "Kamailio did not start\n%s\n", qPrintable(kamailio.logText()));
        return 1;
    }

    SignInTimes times;
    for (int run = 0; run < kSignIns; ++run)
        if (!signInOnce(server, times))
            std::fprintf(stderr, "sign-in %d did not reach SIP-LOGGEDIN\n", run + 1);
    Memory memory;
    const bool called = measureMemory(server, memory);

    std::printf("\nSign-in to SIP-LOGGEDIN, %zu of %d runs (ms)         median      min      max\n", times.wall.size(), kSignIns);
    printTimes("driver events: first connection to LOGGEDIN", times.driver);
    printTimes("wall clock: process start to LOGGEDIN", times.wall);
    std::printf("\nResident memory of the driver (VmRSS)\n");
    std::printf("  %-44s %8.1f MB\n", "signed in, idle", memory.idle);
    if (!called)
        return 1;
    std::printf("  %-44s %8.1f MB\n", "after 1 call", memory.afterFirstCall);
    std::printf("  %-44s %8.1f MB\n", QStringLiteral("after %1 calls").arg(kCalls).toUtf8().constData(), memory.afterLastCall);
    std::printf("  %-44s %8.1f KB\n", QStringLiteral("growth per call, idle to call %1").arg(kCalls).toUtf8().constData(),
                (memory.afterLastCall - memory.idle) * 1024 / kCalls);
    std::printf("  %-44s %8.1f KB\n", QStringLiteral("growth per call, call 1 to call %1").arg(kCalls).toUtf8().constData(),
                (memory.afterLastCall - memory.afterFirstCall) * 1024 / (kCalls - 1));
    return times.wall.size() == kSignIns ? 0 : 1;
}
