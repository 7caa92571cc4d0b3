// Audio routing against a private PulseAudio daemon: how long a device-repository rebuild
// takes with few and many devices, how long a volume change made with pactl takes to
// arrive as a notification, and how long a device switch holds the GUI thread while the
// server is stopped.
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "engine/audio/AudioRoutingManager.h"

#include "support/EventLoopWatch.h"
#include "support/audio/PrivatePulseServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

// Half the devices are null sinks, half null sources.
QStringList devices(int count)
{
    QStringList lines;
    for (int i = 0; i < count / 2; ++i) {
        lines << QString("load-module module-null-sink sink_name=spk%1 sink_properties=device.description=Speaker_%1")
                     .arg(i);
        lines << QString("load-module module-null-source source_name=mic%1 description=Mic_%1").arg(i);
    }
    lines << "set-default-sink spk0"
          << "set-default-source mic0";
    return lines;
}

void BM_RebuildDeviceRepository(benchmark::State &state)
{
    PrivatePulseServer server(devices(int(state.range(0))));
    if (!server.start()) {
        state.SkipWithError("no private PulseAudio server");
        return;
    }
    AudioRoutingManager manager;
    manager.pulseClient().setConnectTimeout(std::chrono::seconds(5));
    manager.startAudioManagingEngine();
    for (auto _ : state)
        manager.prepareAudioDeviceRepository();
    state.counters["devices"] = double(manager.getCaptureDevices().size() + manager.getPlaybackDevices().size());
}
BENCHMARK(BM_RebuildDeviceRepository)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

// Times each change, made by `change` with a volume level, until its notification is delivered.
void measureVolumeChangeToNotification(benchmark::State &state, const std::function<void(float)> &change)
{
    PrivatePulseServer server(devices(2));
    if (!server.start()) {
        state.SkipWithError("no private PulseAudio server");
        return;
    }
    AudioRoutingManager manager;
    manager.pulseClient().setConnectTimeout(std::chrono::seconds(5));
    manager.startAudioManagingEngine();
    QObject observer;
    QEventLoop loop;
    NotificationCenter::defaultCenter().addObserver(&observer, "SpeakerVolumeChangedNotification",
                                                    [&](const Notification &) { loop.quit(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        change(0.3f + float(step++ % 2) * 0.4f);
        guard.start(5000);
        if (loop.exec() != 0) {
            state.SkipWithError("no notification");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// From starting pactl until the notification is delivered; BM_PactlVolumeChangeAlone is pactl's own share.
void BM_PactlVolumeChangeToNotification(benchmark::State &state)
{
    measureVolumeChangeToNotification(state, [](float level) {
        QProcess::startDetached("pactl", {"set-sink-volume", "spk0", QString::number(qRound(level * 100)) + "%"});
    });
}
BENCHMARK(BM_PactlVolumeChangeToNotification)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same path without starting a process: another client of the server changes the volume.
void BM_ClientVolumeChangeToNotification(benchmark::State &state)
{
    PulseAudioClient other;
    measureVolumeChangeToNotification(state, [&](float level) {
        if (!other.isConnected()) {
            other.setConnectTimeout(std::chrono::seconds(5));
            other.connectToServer();
        }
        other.setVolume(PulseDevice::Direction::Playback, "spk0", 2, level);
    });
}
BENCHMARK(BM_ClientVolumeChangeToNotification)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A device switch, as the preferences make it, while the server is stopped (SIGSTOP): the
// longest time one switch held the thread, and the longest gap of the event loop meanwhile.
void BM_DeviceSwitchWithStoppedServer(benchmark::State &state)
{
    PrivatePulseServer server(devices(4));
    if (!server.start()) {
        state.SkipWithError("no private PulseAudio server");
        return;
    }
    AudioRoutingManager manager;
    manager.pulseClient().setConnectTimeout(std::chrono::seconds(5));
    manager.startAudioManagingEngine();
    const auto first = manager.getDeviceFromAudioDeviceUID("spk0");
    const auto second = manager.getDeviceFromAudioDeviceUID("spk1");
    if (!first || !second) {
        state.SkipWithError("devices missing");
        return;
    }
    server.pause();
    EventLoopWatch watch(1);
    qint64 longestSwitchNs = 0;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        manager.setActivePlaybackDev(step++ % 2 ? *first : *second);
        longestSwitchNs = std::max(longestSwitchNs, clock.nsecsElapsed());
        QCoreApplication::processEvents();
    }
    state.counters["longest_switch_ms"] = double(longestSwitchNs) / 1e6;
    state.counters["longest_event_loop_gap_ms"] = double(watch.longestStallMs());
    server.resume();
}
BENCHMARK(BM_DeviceSwitchWithStoppedServer)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PactlVolumeChangeAlone(benchmark::State &state)
{
    PrivatePulseServer server(devices(2));
    if (!server.start()) {
        state.SkipWithError("no private PulseAudio server");
        return;
    }
    int step = 0;
    for (auto _ : state)
        server.pactl({"set-sink-volume", "spk0", QString::number(30 + (step++ % 2) * 40) + "%"});
}
BENCHMARK(BM_PactlVolumeChangeAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Log::setMask(0); // the rebuild's info lines are not what is measured
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
