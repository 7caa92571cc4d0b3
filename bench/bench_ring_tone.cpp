// The ring against a private PulseAudio daemon: its open time (from the request to the first
// samples the server plays), and how long a ring's start and stop hold the GUI thread, with the
// server running and with it stopped (SIGSTOP).
#include "base/Log.h"
#include "ui/calls/RingTonePlayer.h"

#include "support/EventLoopWatch.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/PrivatePulseServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const QString kRing = QStringLiteral("ringtone_classic");

// Waits for one of the stream's signals; false when it did not come within five seconds.
template <typename Signal> bool waitFor(PulsePlaybackStream &stream, Signal signal)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    QObject::connect(&stream, signal, &loop, [&] { loop.quit(); });
    guard.start(5000);
    return loop.exec() == 0;
}

// An output that is already running, as a sound card is: an idle null sink would only take the
// new stream in at its next two-second block.
void BM_RingOpenTime(benchmark::State &state)
{
    PrivatePulseServer server;
    MonitorRecorder output(QStringLiteral("spk1"));
    if (!server.start() || !output.start()) {
        state.SkipWithError("no private PulseAudio server");
        return;
    }
    RingTonePlayer player;
    EventLoopWatch watch(1);
    qint64 longestCallNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        player.playLooping(kRing);
        longestCallNs = std::max(longestCallNs, clock.nsecsElapsed());
        if (!waitFor(player.stream(), &PulsePlaybackStream::playing)) {
            state.SkipWithError("the ring did not play");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        clock.restart();
        player.stop();
        longestCallNs = std::max(longestCallNs, clock.nsecsElapsed());
    }
    state.counters["longest_start_or_stop_ms"] = double(longestCallNs) / 1e6;
    state.counters["longest_event_loop_gap_ms"] = double(watch.longestStallMs());
}
BENCHMARK(BM_RingOpenTime)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Rings while the server is stopped: each start is given up after the open timeout (shortened
// here); the thread is never held meanwhile.
void BM_RingWithStoppedServer(benchmark::State &state)
{
    PrivatePulseServer server;
    if (!server.start()) {
        state.SkipWithError("no private PulseAudio server");
        return;
    }
    RingTonePlayer player;
    player.stream().setOpenTimeout(std::chrono::milliseconds(300));
    player.playLooping(kRing);
    if (!waitFor(player.stream(), &PulsePlaybackStream::playing)) {
        state.SkipWithError("the ring did not play");
        return;
    }
    server.pause();
    EventLoopWatch watch(1);
    qint64 longestCallNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        player.stop();
        player.playLooping(kRing);
        longestCallNs = std::max(longestCallNs, clock.nsecsElapsed());
        if (!waitFor(player.stream(), &PulsePlaybackStream::failed)) {
            state.SkipWithError("the ring was not given up");
            break;
        }
    }
    player.stop();
    server.resume();
    state.counters["longest_stop_and_start_ms"] = double(longestCallNs) / 1e6;
    state.counters["longest_event_loop_gap_ms"] = double(watch.longestStallMs());
}
BENCHMARK(BM_RingWithStoppedServer)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Log::setMask(0); // the ring's log lines are not what is measured
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
