// The once-a-second work of a call: one statistics poll (record update, window
// close every fifth call time, reports) and the state events of one whole call
// through the call manager. Both run on the GUI thread next to the SIP core.
#include "engine/calls/CallManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/calls/CallStatisticsProtocol.h"
#include "engine/sip/SipCallOperations.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Answers every request at once with a confirmed call and rising counters.
class SteadySipCall : public SipCallOperations {
public:
    std::optional<CallInfoDictionary> makeCall(const QString &) override { return info(1); }
    void answerCall(int) override { }
    void hangUpCall(int) override { }
    void denyCall(int) override { }
    bool holdCall(int) override { return true; }
    bool unholdCall(int) override { return true; }
    bool muteCall(int) override { return true; }
    bool unmuteCall(int) override { return true; }
    void sendDTMF(const QString &, int) override { }
    void transferUnattendedForCall(int, const QString &) override { }
    std::optional<CallStatisticsDictionary> getCallStatisticsForCall(int) override
    {
        ++seconds;
        return CallStatisticsDictionary{{"TotalPacketsTx", QString::number(50 * seconds)},
                                        {"TotalBytesTx", "1.2 MB"},
                                        {"PacketLostTx", "0"},
                                        {"PacketDiscardedTx", "0"},
                                        {"JitterTx", "1"},
                                        {"TotalPacketsRx", QString::number(49 * seconds)},
                                        {"TotalBytesRx", "1.1 MB"},
                                        {"PacketLostRx", QString::number(seconds / 50)},
                                        {"PacketDiscardedRx", "0"},
                                        {"JitterRx", QString::number(seconds % 7)},
                                        {"CodecName", "PCMU"},
                                        {"CallTime", QString::number(seconds)},
                                        {"RoundTripDelay", "3"}};
    }
    void stopTransmittingMediaForCall(int) override { }
    void startTransmittingMediaForCall(int) override { }

    static CallInfoDictionary info(int state)
    {
        return {{"CallId", 1},           {"RemoteURI", "\"Alice\" <sip:1001@realm.example>"},
                {"CallState", state},    {"StateText", "CONFIRMED"},
                {"LastStatusCode", 200}, {"LastReason", "OK"}};
    }

    int seconds = 0;
};

class Sink : public CallStatisticsProtocol {
public:
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override
    {
        benchmark::DoNotOptimize(statistics.sampledAveragePacketsLostDuringRx);
    }
    void shouldUpdateCallTime(const QString &callTime) override { benchmark::DoNotOptimize(callTime); }
};

void StatisticsPoll(benchmark::State &state)
{
    SteadySipCall sip;
    CallStatisticsManager manager(sip);
    Sink sink;
    manager.setCallStatisticsDelegate(&sink);
    manager.startCapturingStatisticsForCall(QStringLiteral("1"));
    for (auto _ : state)
        manager.shouldUpdateCallTimer();
}
BENCHMARK(StatisticsPoll);

void WholeCallThroughTheCallManager(benchmark::State &state)
{
    SteadySipCall sip;
    CallStatisticsManager statistics(sip);
    CallManager manager(sip, statistics);
    for (auto _ : state) {
        manager.makeCall(QStringLiteral("1001"));
        for (const int callState : {3, 5, 6})
            manager.callStateChangedForCall(SteadySipCall::info(callState));
    }
}
BENCHMARK(WholeCallThroughTheCallManager);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
