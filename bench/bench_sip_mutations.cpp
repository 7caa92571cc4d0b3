// The long mutation run: the whole program (the test driver) signed in against the fake Kazoo server and
// Kamailio takes seeded requests and responses with mangled header lines over UDP and TCP, straight to its
// SIP port and through Kamailio, while an OPTIONS probe checks every so often that it still answers. A
// program that died counts as a crash and is signed in again; a missed probe is a hang. After every route it
// must still be registered and place a call that a second user agent answers.
// usage: bench_sip_mutations [messages per route, default 2500] [seed, default 18]
#include "support/driver/SignedInDriver.h"

#include "engine/sip/SipLogWriter.h"
#include "support/sipcalls/PeerCallRecorder.h"
#include "support/torture/TortureTool.h"

#include "BenchProcess.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

struct Route {
    const char *name;
    const char *transport;
    bool throughProxy;
};

const Route kRoutes[] = {{"direct UDP", "udp", false},
                         {"direct TCP", "tcp", false},
                         {"through Kamailio, UDP", "udp", true},
                         {"through Kamailio, TCP", "tcp", true}};

struct Totals {
    int messages = 0;
    int crashes = 0;
    int hangs = 0;
    double seconds = 0;
};

std::unique_ptr<SignedInDriver> signedIn()
{
    auto program = std::make_unique<SignedInDriver>();
    QString failure;
    if (!program->start(&failure)) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return nullptr;
    }
    return program;
}

bool placesAnAnsweredCall(SignedInDriver &program)
{
    auto recorder = std::make_shared<PeerCallRecorder>();
    recorder->answerIncoming = true;
    const auto peer = program.registeredPeer(recorder);
    if (!peer)
        return false;
    // A call rung through the proxy by the run may still be waiting: the line is freed first.
    program.driver().send("decline");
    program.driver().send("call " + SignedInDriver::kPeerNumber);
    const bool confirmed = program.driver().waitFor(DriverProcess::callState(5)).has_value();
    program.driver().send("hangup");
    // The next route starts with the line free.
    const bool ended = program.driver().waitFor(DriverProcess::callState(6)).has_value();
    return confirmed && ended;
}

} // namespace

int main(int argc, char **argv)
{
    // The fake server takes 443, Kamailio 7000 and the driver 5060: run in a network namespace of our own.
    if (!runInOwnNetworkNamespace(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    SipLogWriter::sharedWriter().applyLevel(0);
    const int perRoute = argc > 1 ? QByteArray(argv[1]).toInt() : 2500;
    const int seed = argc > 2 ? QByteArray(argv[2]).toInt() : 18;
    const QString direct = QStringLiteral("127.0.0.1:%1").arg(SignedInDriver::kSipPort);
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort);

    auto program = signedIn();
    if (!program)
        return 1;
    Totals totals;
    int routesWithoutCall = 0;
    const QByteArray title = "Mutated requests and responses, seed " + QByteArray::number(seed);
    std::printf("\n%-42s %9s %8s %6s %6s  %-10s  %s\n", title.constData(), "messages", "crashes", "hangs", "msg/s",
                "registered", "call");
    for (const Route &route : kRoutes) {
        QStringList arguments{"--set",
                              "mutations",
                              "--count",
                              QString::number(perRoute),
                              "--seed",
                              QString::number(seed + totals.messages),
                              "--transport",
                              route.transport,
                              "--target",
                              route.throughProxy ? proxy : direct,
                              "--check",
                              direct,
                              "--check-transport",
                              "tcp",
                              "--check-every",
                              "100",
                              "--check-timeout",
                              "5"};
        if (route.throughProxy)
            arguments << "--request-uri"
                      << QStringLiteral("sip:%1@%2").arg(SignedInDriver::kUser, SignedInDriver::kRealm) << "--reply-to"
                      << direct;
        const QJsonObject summary = runTortureTool(arguments);
        if (summary.contains("error")) {
            std::fprintf(stderr, "%s\n", qPrintable(summary.value("error").toString()));
            return 1;
        }
        const int crashes = program->isRunning() ? 0 : 1;
        if (crashes) {
            program.reset();
            program = signedIn();
            if (!program)
                return 1;
        }
        const int sent = summary.value("sent").toInt();
        const int hangs = summary.value("hangs").toInt();
        totals.messages += sent;
        totals.crashes += crashes;
        totals.hangs += hangs;
        totals.seconds += summary.value("seconds").toDouble();
        const bool registered = program->isRegistered();
        const bool called = placesAnAnsweredCall(*program);
        if (!registered || !called)
            ++routesWithoutCall;
        std::printf("  %-40s %9d %8d %6d %6.0f  %-10s  %s\n", route.name, sent, crashes, hangs,
                    summary.value("perSecond").toDouble(), registered ? "yes" : "NO", called ? "confirmed" : "NONE");
    }
    std::printf("  %-40s %9d %8d %6d %6.0f\n", "all", totals.messages, totals.crashes, totals.hangs,
                totals.seconds > 0 ? totals.messages / totals.seconds : 0.0);
    return totals.crashes == 0 && totals.hangs == 0 && routesWithoutCall == 0 ? 0 : 1;
}
