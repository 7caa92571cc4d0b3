// Calls from our SIP layer to a sipp user agent that answers at once (and echoes the audio):
// the set-up time from makeCall (the INVITE) to the CONFIRMED event, the CPU time per minute of
// an established G.711 call and the resident memory during it; then the same call made by
// linphonec, side by side. An established call is measured for 10 s and scaled to a minute.
// Uses UDP 5071, 5080, 5090 and RTP 6000 on loopback, so it runs in a network namespace of its own.
#include "base/Log.h"
#include "engine/sip/SIPServicesCalls.h"

#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/RecordingCallDelegate.h"
#include "support/sipcalls/SippProcess.h"

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr int kSippPort = 5080;
constexpr int kSetupCalls = 20;
constexpr int kMeasuredSeconds = 10;
const QStringList kEcho{QStringLiteral("-rtp_echo"), QStringLiteral("-mp"), QStringLiteral("6000")};

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct OurCall {
    LoopbackSipCore core;
    RecordingCallDelegate events;
    SIPServicesCalls calls;

    explicit OurCall(int iterateIntervalMs = 2)
        : core(QStringLiteral("alice"), 5071, kSippPort, iterateIntervalMs)
    {
        calls.setDomain(QStringLiteral("127.0.0.1:%1").arg(kSippPort));
        calls.setDelegate(&events);
        calls.sipCoreStarted(core.core());
    }

    // Milliseconds from makeCall to CONFIRMED; -1 when the call did not connect.
    double connect(int *callId)
    {
        QElapsedTimer clock;
        clock.start();
        const auto info = calls.makeCall(QStringLiteral("1001"));
        *callId = info ? info->value(QStringLiteral("CallId")).toInt() : -1;
        if (!info || !events.waitForState(*callId, 5))
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    }

    // False when the far end still holds the call after a while.
    bool hangUp(int callId)
    {
        calls.hangUpCall(callId);
        events.waitForState(callId, 6);
        return QTest::qWaitFor([&] { return core.core()->getCallsNb() == 0; }, 5000);
    }
};

void BM_CallSetupToConfirmed(benchmark::State &state)
{
    SippProcess sipp;
    if (!sipp.start(QStringLiteral("uas_answer.xml"), kSippPort, kEcho, kSetupCalls)) {
        state.SkipWithError("sipp did not start");
        return;
    }
    OurCall our(int(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        int callId = -1;
        const double ms = our.connect(&callId);
        if (ms < 0) {
            state.SkipWithError("call did not connect");
            break;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        if (!our.hangUp(callId)) {
            state.SkipWithError("call did not end");
            break;
        }
    }
    state.counters["median_ms"] = median(times);
}
// The argument is the core's iteration interval in milliseconds.
BENCHMARK(BM_CallSetupToConfirmed)
    ->Arg(2)
    ->Arg(20)
    ->Iterations(kSetupCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_EstablishedCallCost(benchmark::State &state)
{
    for (auto _ : state) {
        SippProcess sipp;
        if (!sipp.start(QStringLiteral("uas_answer.xml"), kSippPort, kEcho)) {
            state.SkipWithError("sipp did not start");
            return;
        }
        OurCall our;
        int callId = -1;
        if (our.connect(&callId) < 0) {
            state.SkipWithError("call did not connect");
            return;
        }
        const double cpuBefore = ownCpuSeconds();
        QTest::qWait(kMeasuredSeconds * 1000);
        state.counters["cpu_s_per_min"] = (ownCpuSeconds() - cpuBefore) * 60.0 / kMeasuredSeconds;
        state.counters["rss_mb"] = residentMegabytes(QCoreApplication::applicationPid());
        const auto statistics = our.calls.getCallStatisticsForCall(callId);
        state.counters["packets_rx"] = statistics ? statistics->value(QStringLiteral("TotalPacketsRx")).toDouble() : 0;
        if (!our.hangUp(callId))
            state.SkipWithError("call did not end");
        sipp.waitForExit();
    }
}
BENCHMARK(BM_EstablishedCallCost)->Iterations(1)->Unit(benchmark::kSecond);

// linphonec placing the same call: set-up time from its "call" command to its "connected" line.
void BM_LinphonecSameCall(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir home;
        QFile rc(home.filePath(QStringLiteral("linphonerc")));
        if (!rc.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no rc file");
            return;
        }
        rc.write("[rtp]\naudio_rtp_port=7300\n[sound]\ntone_indications=0\n[video]\ncapture=0\ndisplay=0\n");
        rc.close();
        SippProcess sipp;
        if (!sipp.start(QStringLiteral("uas_answer.xml"), kSippPort, kEcho)) {
            state.SkipWithError("sipp did not start");
            return;
        }
        QProcess linphonec;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        linphonec.setProcessEnvironment(environment);
        linphonec.setProcessChannelMode(QProcess::MergedChannels);
        linphonec.start(QStringLiteral("linphonec"), {QStringLiteral("-c"), rc.fileName()});
        QByteArray output;
        const auto waitForOutput = [&](const char *text, int timeoutMs) {
            return QTest::qWaitFor(
                [&] {
                    output += linphonec.readAll();
                    return output.contains(text);
                },
                timeoutMs);
        };
        if (!linphonec.waitForStarted(5000) || !waitForOutput("linphonec>", 10000)) {
            state.SkipWithError("linphonec did not start");
            return;
        }
        // linphonec listens on no SIP port until told to.
        linphonec.write("ports sip 5090\nports\n");
        if (!waitForOutput("sip port = 5090", 10000)) {
            state.SkipWithError("linphonec took no SIP port");
            return;
        }
        output.clear();
        QElapsedTimer clock;
        clock.start();
        linphonec.write("call sip:1001@127.0.0.1:5080\n");
        if (!waitForOutput("connected", 10000)) {
            state.SkipWithError("linphonec's call did not connect");
            linphonec.kill();
            linphonec.waitForFinished();
            return;
        }
        state.counters["setup_ms"] = double(clock.nsecsElapsed()) / 1e6;
        const double cpuBefore = ::processCpuSeconds(linphonec.processId());
        QTest::qWait(kMeasuredSeconds * 1000);
        state.counters["cpu_s_per_min"]
            = (::processCpuSeconds(linphonec.processId()) - cpuBefore) * 60.0 / kMeasuredSeconds;
        state.counters["rss_mb"] = residentMegabytes(linphonec.processId());
        linphonec.write("terminate\nquit\n");
        if (!linphonec.waitForFinished(10000))
            linphonec.kill();
        sipp.waitForExit();
    }
}
BENCHMARK(BM_LinphonecSameCall)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Fixed ports for us, sipp and linphonec: run in a network namespace of our own.
    if (!runInOwnNetworkNamespace(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    Log::setMask(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
