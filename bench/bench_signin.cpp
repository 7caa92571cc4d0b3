// Sign-in of the whole program (the headless test driver) against the fake Kazoo server on
// 127.0.0.1:443 and Kamailio on 127.0.0.1:7000: the time from the start of the sign-in to
// SIP-LOGGEDIN, by the driver's own event times and by the wall clock from process start, with
// a breakdown by the driver's log lines and linphonec's registration on the same Kamailio; the
// resident memory of the signed-in idle driver, and after calls to a second user agent that
// answers, as a leak check.
#include "support/driver/DriverProcess.h"

#include "engine/sip/SipLogWriter.h"
#include "support/FakeKazooServer.h"
#include "support/peers/KamailioServer.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"

#include "BenchProcess.h"
#include "LinphonecRegistration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr int kSignIns = 20;
constexpr int kCalls = 50;
constexpr int kSettleMs = 2000;
const QString kRealm = QStringLiteral("127.0.0.1");
const QString kPeerNumber = QStringLiteral("1002");
const QString kPeerPassword = QStringLiteral("peerpw");
const QString kLinphonecUser = QStringLiteral("bob");
const QString kLinphonecPassword = QStringLiteral("bobpw");

// Where a sign-in spends its time, from the driver's own log lines (wall clock, milliseconds).
struct Stage {
    const char *name;
    const char *file; // under the driver's Telvo-Dizoze folder
    const char *marker; // the first line containing it ends the stage
};
const Stage kStages[] = {
    {"sign-in call to first REST request", "Logs/telvo-office.log", "RestClient::request"},
    {"REST chain to the SIP credentials", "Logs/telvo-office.log", "didReceiveSIPCredentials"},
    {"credentials to the SIP layer's start", "Logs/telvo-office.log",
     "MRXSipConnectionProvider::initiateSIPRegistration"},
    {"core created and started, REGISTER issued", "SIP/sip.log", "waiting channel to be ready"},
    {"TCP connection to the proxy, REGISTER sent", "SIP/sip.log", "[REGISTER] transaction"},
    {"REGISTER, challenge and 200 reported", "Logs/telvo-office.log", "MRXSIPManager::didSuccessfulyRegister"},
    {"report to SIP-LOGGEDIN", "Logs/telvo-office.log", "handleTransitionToConnectionStateSipLoggedIn"},
};
constexpr const char *kSignInStart = "MRXSettingsManager::loginWithEmail";

// "2026-12-12 21:04:51:561 ..." or "2026-12-12 21:04:51.561 ...": milliseconds of the day.
std::optional<double> stampMilliseconds(const QByteArray &line)
{
    const QList<QByteArray> time = line.mid(11, 12).replace('.', ':').split(':');
    if (time.size() != 4)
        return std::nullopt;
    return ((time[0].toDouble() * 60 + time[1].toDouble()) * 60 + time[2].toDouble()) * 1000 + time[3].toDouble();
}

std::optional<double> firstStampAfter(const QString &path, const char *marker, double after)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.contains(marker))
            if (const auto stamp = stampMilliseconds(line); stamp && *stamp >= after)
                return stamp;
    return std::nullopt;
}

// The length of every stage of one sign-in; empty when a marker is missing.
std::vector<double> stageTimes(const QString &dataDir)
{
    const QString base = dataDir + QStringLiteral("/Telvo-Dizoze/");
    auto previous = firstStampAfter(base + QStringLiteral("Logs/telvo-office.log"), kSignInStart, 0);
    std::vector<double> times;
    for (const Stage &stage : kStages) {
        const auto end = previous ? firstStampAfter(base + QString::fromLatin1(stage.file), stage.marker, *previous)
                                  : std::nullopt;
        if (!end)
            return {};
        times.push_back(*end - *previous);
        previous = end;
    }
    return times;
}

struct SignInTimes {
    std::vector<double> driver;
    std::vector<double> wall;
    std::vector<std::vector<double>> stages{std::size(kStages)};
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
    const bool quit = driver.quit() == 0;
    const std::vector<double> stages = stageTimes(data.path());
    for (size_t i = 0; i < stages.size(); ++i)
        times.stages[i].push_back(stages[i]);
    return quit;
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
    KamailioServer kamailio({{QStringLiteral("alice_sip"), QStringLiteral("s3cret")},
                             {kPeerNumber, kPeerPassword},
                             {kLinphonecUser, kLinphonecPassword}},
                            kRealm);
    if (!kamailio.start()) {
        std::fprintf(stderr, "Kamailio did not start\n%s\n", qPrintable(kamailio.logText()));
        return 1;
    }

    addDefaultRouteThroughLoopback();
    SignInTimes times;
    std::vector<double> linphonec;
    for (int run = 0; run < kSignIns; ++run) {
        if (!signInOnce(server, times))
            std::fprintf(stderr, "sign-in %d did not reach SIP-LOGGEDIN\n", run + 1);
        QTemporaryDir folder;
        if (const auto registration = registerLinphonecOnce(folder.path(), kLinphonecUser, kLinphonecPassword, kRealm))
            linphonec.push_back(registration->milliseconds);
    }
    Memory memory;
    const bool called = measureMemory(server, memory);

    std::printf("\nSign-in to SIP-LOGGEDIN, %zu of %d runs (ms)         median      min      max\n", times.wall.size(),
                kSignIns);
    printTimes("driver events: first connection to LOGGEDIN", times.driver);
    printTimes("wall clock: process start to LOGGEDIN", times.wall);
    std::printf("\nBreakdown by the driver's log lines, %zu runs (ms)\n", times.stages.front().size());
    for (size_t i = 0; i < std::size(kStages); ++i)
        printTimes(kStages[i].name, times.stages[i]);
    std::printf("\nBeside linphonec in the same run, %zu of %d registrations (ms)\n", linphonec.size(), kSignIns);
    printTimes("linphonec: first log line to registered", linphonec);
    const double reference = spread(linphonec).median;
    if (reference > 0) {
        std::printf("  %-44s %8.2f\n", "ratio, driver events sign-in / linphonec",
                    spread(times.driver).median / reference);
        std::vector<double> sip;
        for (size_t run = 0; run < times.stages.back().size(); ++run)
            sip.push_back(times.stages[3][run] + times.stages[4][run] + times.stages[5][run]);
        std::printf("  %-44s %8.2f\n", "ratio, our SIP part / linphonec", spread(sip).median / reference);
    }
    std::printf("\nResident memory of the driver (VmRSS)\n");
    std::printf("  %-44s %8.1f MB\n", "signed in, idle", memory.idle);
    if (!called)
        return 1;
    std::printf("  %-44s %8.1f MB\n", "after 1 call", memory.afterFirstCall);
    std::printf("  %-44s %8.1f MB\n", QStringLiteral("after %1 calls").arg(kCalls).toUtf8().constData(),
                memory.afterLastCall);
    std::printf("  %-44s %8.1f KB\n",
                QStringLiteral("growth per call, idle to call %1").arg(kCalls).toUtf8().constData(),
                (memory.afterLastCall - memory.idle) * 1024 / kCalls);
    std::printf("  %-44s %8.1f KB\n",
                QStringLiteral("growth per call, call 1 to call %1").arg(kCalls).toUtf8().constData(),
                (memory.afterLastCall - memory.afterFirstCall) * 1024 / (kCalls - 1));
    return times.wall.size() == kSignIns ? 0 : 1;
}
