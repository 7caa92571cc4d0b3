// The SIP library's sound devices against a private PulseAudio daemon: how long handing a
// device pair to the core takes (a PulseAudio read, the match, the core's devices), and how
// long the library takes to re-read its device list, with few and many devices.
#include "base/AppPaths.h"
#include "base/Log.h"
#include "engine/sip/SipCoreFactory.h"
#include "engine/sip/SipSoundDeviceManager.h"
#include "platform/PulseAudioClient.h"

#include "support/audio/PrivatePulseServer.h"

#include <linphone++/linphone.hh>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>

namespace {

// The library's PulseAudio driver connects once per process and never again: one daemon serves
// every benchmark, and each adds the devices it wants beyond the first four.
PrivatePulseServer &server()
{
    static PrivatePulseServer daemon({
        "load-module module-null-sink sink_name=spk0 sink_properties=device.description=Speaker_0",
        "load-module module-null-sink sink_name=spk1 sink_properties=device.description=Speaker_1",
        "load-module module-null-source source_name=mic0 description=Mic_0",
        "load-module module-null-source source_name=mic1 description=Mic_1",
        "set-default-sink spk0",
        "set-default-source mic0",
    });
    static const bool started = daemon.start();
    if (!started)
        throw std::runtime_error("no private PulseAudio server");
    return daemon;
}

// A started core without a call, under the manager, with this many devices.
struct Bench {
    explicit Bench(int deviceCount)
    {
        AppPaths::setDataFolder(data.path());
        for (int i = 4; i < deviceCount; ++i) {
            QString module;
            server().pactl({"load-module", "module-null-sink", QString("sink_name=extra%1").arg(i)}, &module);
            modules << module;
        }
        pulse.setConnectTimeout(std::chrono::seconds(5));
        if (!pulse.connectToServer())
            return;
        core = SipCoreFactory::createCore();
        auto transports = linphone::Factory::get()->createTransports();
        transports->setUdpPort(-1);
        transports->setTcpPort(0);
        core->setTransports(transports);
        if (core->start() != 0)
            return;
        manager.emplace(pulse);
        manager->sipCoreStarted(core);
    }
    ~Bench()
    {
        if (manager)
            manager->sipCoreStopping();
        if (core)
            core->stop();
        for (const QString &module : modules)
            server().pactl({"unload-module", module});
    }

    QTemporaryDir data;
    QStringList modules;
    PulseAudioClient pulse;
    std::shared_ptr<linphone::Core> core;
    std::optional<SipSoundDeviceManager> manager;
};

void BM_UseSoundDevices(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    if (!bench.manager) {
        state.SkipWithError("no SIP core");
        return;
    }
    const SoundDeviceIdentity capture{"mic0", "Mic_0"};
    const SoundDeviceIdentity speakers[] = {{"spk0", "Speaker_0"}, {"spk1", "Speaker_1"}};
    int step = 0;
    for (auto _ : state) {
        if (!bench.manager->useSoundDevices(capture, speakers[step++ % 2])) {
            state.SkipWithError("pair refused");
            return;
        }
    }
}
BENCHMARK(BM_UseSoundDevices)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_ReloadSoundDevices(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    if (!bench.manager) {
        state.SkipWithError("no SIP core");
        return;
    }
    for (auto _ : state)
        bench.manager->reloadSoundDevices();
    state.counters["devices"] = double(bench.core->getExtendedAudioDevices().size());
}
BENCHMARK(BM_ReloadSoundDevices)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    server();
    Log::setMask(0); // the info lines of each step are not what is measured
    linphone::LoggingService::get()->setLogLevelMask(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
