#include "engine/sip/SipSoundDeviceManager.h"
#include "engine/audio/AudioRoutingManager.h"
#include "engine/sip/SipCoreFactory.h"
#include "ui/preferences/MRXPlaybackAudioDeviceVC.h"

#include "support/LogCapture.h"
#include "support/TempDataFolder.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/NotificationRecorder.h"
#include "support/audio/PrivatePulseServer.h"

#include <linphone++/linphone.hh>

#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <mutex>

using namespace std::chrono_literals;

namespace {

const SoundDeviceIdentity kSpeakerTwo{"spk2", "Speaker_Two"};
const QString kToneName = "Sine source at 440 Hz"; // what PulseAudio calls a sine source
const QString kPlugged = "AudioDevicesPluggedOrUnpluggedNotification";
constexpr int kCallerPort = 15060;
constexpr int kCalleePort = 15062;

// The tone source is the default microphone of both ends, so a call carries it both ways.
QStringList devices()
{
    return {
        "load-module module-null-sink sink_name=spk1 sink_properties=device.description=Speaker_One",
        "load-module module-null-sink sink_name=spk2 rate=48000 sink_properties=device.description=Speaker_Two",
        "load-module module-sine-source source_name=tone frequency=440",
        "load-module module-null-source source_name=mic1 description=Mic_One",
        "set-default-sink spk1",
        "set-default-source tone",
    };
}

QString name(const std::shared_ptr<const linphone::AudioDevice> &device)
{
    return device ? QString::fromStdString(device->getDeviceName()) : QString();
}

// Collects the SIP library's own log lines, message level and up, while it lives.
class LibraryLog {
public:
    LibraryLog()
    {
        previousDomain_ = service_->getDomain();
        previousMask_ = service_->getLogLevelMask();
        // The mask only takes for a named domain.
        service_->setDomain("liblinphone");
        service_->setLogLevelMask(previousMask_ | unsigned(linphone::LogLevel::Message));
        service_->addListener(listener_);
    }
    ~LibraryLog()
    {
        service_->removeListener(listener_);
        service_->setLogLevelMask(previousMask_);
        service_->setDomain(previousDomain_);
    }

    bool contains(const std::string &text) const
    {
        const std::lock_guard lock(listener_->mutex);
        return std::find(listener_->lines.begin(), listener_->lines.end(), text) != listener_->lines.end();
    }

private:
    // The media threads log too.
    struct Listener : linphone::LoggingServiceListener {
        void onLogMessageWritten(const std::shared_ptr<linphone::LoggingService> &, const std::string &,
                                 linphone::LogLevel, const std::string &message) override
        {
            const std::lock_guard lock(mutex);
            lines.push_back(message);
        }
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    // Held while listening: a listener called after the service's last reference went throws bad_weak_ptr.
    std::shared_ptr<linphone::LoggingService> service_ = linphone::LoggingService::get();
    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    std::string previousDomain_;
    unsigned previousMask_ = 0;
};

class Answerer : public linphone::CoreListener {
public:
    void onCallStateChanged(const std::shared_ptr<linphone::Core> &, const std::shared_ptr<linphone::Call> &call,
                            linphone::Call::State state, const std::string &) override
    {
        if (state == linphone::Call::State::IncomingReceived)
            call->accept();
    }
};

class SipSoundDeviceManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        routing.pulseClient().setReconnectInterval(50ms);
        routing.pulseClient().setConnectTimeout(5s); // a loaded machine may take a while to answer
        routing.setSipSoundDevices(&sip);
        routing.startAudioManagingEngine();
        QObject::connect(&iteration, &QTimer::timeout, [this] {
            for (const auto &core : cores)
                core->iterate();
        });
        iteration.start(5);
    }

    void TearDown() override
    {
        sip.sipCoreStopping();
        for (const auto &core : cores) {
            core->terminateAllCalls();
            core->stopAsync();
        }
        const bool off = QTest::qWaitFor(
            [this] {
                return std::all_of(cores.begin(), cores.end(), [](const auto &core) {
                    return core->getGlobalState() == linphone::GlobalState::Off;
                });
            },
            5000);
        EXPECT_TRUE(off) << "the cores stop";
    }

    // Playback streams of both ends' calls, whichever sink they play on.
    int callStreamsPlaying() const
    {
        QString streams;
        server.pactl({"list", "sink-inputs"}, &streams);
        return int(streams.count(QStringLiteral("media.name = \"phone\"")));
    }

    // The sources the calls record from, by PulseAudio name.
    QStringList callCaptureSources() const
    {
        QString sources;
        QString streams;
        server.pactl({"list", "short", "sources"}, &sources);
        server.pactl({"list", "short", "source-outputs"}, &streams);
        QMap<QString, QString> nameOf;
        for (const QString &line : sources.split('\n', Qt::SkipEmptyParts))
            nameOf.insert(line.section('\t', 0, 0), line.section('\t', 1, 1));
        QStringList used;
        for (const QString &line : streams.split('\n', Qt::SkipEmptyParts))
            used << nameOf.value(line.section('\t', 1, 1));
        return used;
    }

    std::shared_ptr<linphone::Core> startCore(int port)
    {
        auto core = SipCoreFactory::createCore();
        auto transports = linphone::Factory::get()->createTransports();
        transports->setUdpPort(port);
        transports->setTcpPort(0);
        transports->setTlsPort(0);
        core->setTransports(transports);
        core->setAudioPort(port + 1000);
        // Both ends send the same tone, which echo cancellers take for an echo and hold back for seconds.
        core->enableEchoCancellation(false);
        EXPECT_EQ(core->start(), 0);
        cores.push_back(core);
        return core;
    }

    // The callee is the core under the manager, as the endpoint's core is in the program.
    std::shared_ptr<linphone::Core> startCallee()
    {
        auto core = startCore(kCalleePort);
        core->addListener(answerer);
        sip.sipCoreStarted(core);
        return core;
    }

    std::shared_ptr<linphone::Call> callCallee() { return call(startCallee()); }

    // Returns once the callee's call carries audio. Only the callee's end is heard: the caller's
    // speaker is muted, so whatever a sink plays comes from the callee.
    std::shared_ptr<linphone::Call> call(const std::shared_ptr<linphone::Core> &callee)
    {
        if (!caller)
            caller = startCore(kCallerPort);
        const auto outgoing = caller->invite(QStringLiteral("sip:callee@127.0.0.1:%1").arg(kCalleePort).toStdString());
        const auto running = [](const std::shared_ptr<linphone::Call> &call) {
            return call && call->getState() == linphone::Call::State::StreamsRunning;
        };
        if (!QTest::qWaitFor([&] { return running(outgoing) && running(callee->getCurrentCall()); }, 5000))
            return nullptr;
        outgoing->setSpeakerMuted(true);
        server.restartSource("tone");
        return callee->getCurrentCall();
    }

    TempDataFolder data;
    PrivatePulseServer server{devices()};
    AudioRoutingManager routing;
    SipSoundDeviceManager sip{routing.pulseClient()};
    std::shared_ptr<Answerer> answerer = std::make_shared<Answerer>();
    std::vector<std::shared_ptr<linphone::Core>> cores;
    std::shared_ptr<linphone::Core> caller;
    QTimer iteration;
};

TEST_F(SipSoundDeviceManagerTest, WithoutACoreNothingIsHandedOver)
{
    EXPECT_FALSE(sip.useSoundDevices({}, kSpeakerTwo));
    EXPECT_FALSE(sip.getAudioRoutesWithRefresh(true));
    EXPECT_FALSE(sip.setSoundInputDevice(0, 0));
    LibraryLog log;
    sip.shutdownSoundDevices();
    EXPECT_TRUE(log.contains("Endpoint | Account seems deleted, Returning...."));

    sip.sipCoreStarted(startCore(kCalleePort));
    sip.sipCoreStopping();
    EXPECT_FALSE(sip.getAudioRoutesWithRefresh(false)) << "no reference kept past stopping";
}

TEST_F(SipSoundDeviceManagerTest, ListsTheLibrarysDevicesWithPulseAudiosDetail)
{
    startCallee();
    const auto routes = sip.getAudioRoutesWithRefresh(false);
    ASSERT_TRUE(routes);
    QMap<QString, QVariantMap> byName;
    for (auto it = routes->begin(); it != routes->end(); ++it) {
        EXPECT_EQ(it->value("Id").toUInt(), it.key());
        byName.insert(it->value("Name").toString(), *it);
    }
    ASSERT_TRUE(byName.contains("Speaker_Two")) << byName.keys().join(", ").toStdString();
    EXPECT_EQ(byName["Speaker_Two"]["Driver"], "PulseAudio");
    EXPECT_EQ(byName["Speaker_Two"]["Output"].toUInt(), 2u);
    EXPECT_EQ(byName["Speaker_Two"]["Input"].toUInt(), 0u);
    EXPECT_EQ(byName["Speaker_Two"]["SamplingRate"].toUInt(), 48000u);
    ASSERT_TRUE(byName.contains(kToneName));
    EXPECT_EQ(byName[kToneName]["Input"].toUInt(), 1u);
    EXPECT_EQ(byName[kToneName]["Output"].toUInt(), 0u);
    EXPECT_FALSE(byName.contains("Speaker_One.monitor")) << "monitors are no devices";

    EXPECT_EQ(sip.getAudioRoutesWithRefresh(false), routes) << "nothing changed, nothing differs";

    ASSERT_TRUE(server.pactl(
        {"load-module", "module-null-sink", "sink_name=spk3", "sink_properties=device.description=Speaker_Three"}));
    const auto names = [&](bool refresh) {
        QStringList found;
        const auto listed = sip.getAudioRoutesWithRefresh(refresh);
        for (const auto &route : *listed)
            found << route.value("Name").toString();
        return found;
    };
    EXPECT_FALSE(names(false).contains("Speaker_Three")) << "the library reads its list only when told";
    EXPECT_TRUE(names(true).contains("Speaker_Three"));
}

TEST_F(SipSoundDeviceManagerTest, ChoosingAPlaybackDeviceMakesItTheCoresOutput)
{
    const auto core = startCallee();
    ASSERT_EQ(name(core->getDefaultInputAudioDevice()), kToneName);

    EXPECT_TRUE(sip.useSoundDevices({}, kSpeakerTwo));
    EXPECT_EQ(name(core->getDefaultOutputAudioDevice()), "Speaker_Two");
    EXPECT_EQ(name(core->getDefaultInputAudioDevice()), kToneName) << "no capture identity, no change";

    sip.reloadSoundDevices();
    EXPECT_EQ(name(core->getDefaultOutputAudioDevice()), "Speaker_Two") << "a re-read keeps the choice";
}

TEST_F(SipSoundDeviceManagerTest, AMissingDeviceLeavesItsDirectionUnchanged)
{
    const auto core = startCallee();
    LogCapture log;

    EXPECT_FALSE(sip.useSoundDevices({"gone", "Gone_Mic"}, kSpeakerTwo));
    EXPECT_EQ(name(core->getDefaultInputAudioDevice()), kToneName);
    EXPECT_EQ(name(core->getDefaultOutputAudioDevice()), "Speaker_Two") << "the other direction still applies";
    EXPECT_TRUE(
        log.contains("Sound device Gone_Mic (gone) is not among the SIP library's; its capture device stays as it is"))
        << log.lines().join("\n").toStdString();
}

TEST_F(SipSoundDeviceManagerTest, SetsDevicesByTheLibrarysIndexes)
{
    const auto core = startCallee();
    const auto routes = *sip.getAudioRoutesWithRefresh(false);
    int tone = -1;
    int speakerTwo = -1;
    for (const auto &route : routes) {
        if (route["Name"] == kToneName)
            tone = route["Id"].toInt();
        if (route["Name"] == "Speaker_Two")
            speakerTwo = route["Id"].toInt();
    }

    EXPECT_FALSE(sip.setSoundInputDevice(tone, int(routes.size()))) << "beyond the list";
    EXPECT_FALSE(sip.setSoundInputDevice(-1, speakerTwo));
    EXPECT_FALSE(sip.setSoundInputDevice(speakerTwo, tone)) << "each index must fit its direction";
    EXPECT_EQ(name(core->getDefaultOutputAudioDevice()), "Speaker_One") << "a refused pair changes nothing";

    EXPECT_TRUE(sip.setSoundInputDevice(tone, speakerTwo));
    EXPECT_EQ(name(core->getDefaultOutputAudioDevice()), "Speaker_Two");
}

TEST_F(SipSoundDeviceManagerTest, SwitchingTheOutputMovesTheRunningCallsAudio)
{
    MonitorRecorder speakerOne("spk1");
    MonitorRecorder speakerTwo("spk2");
    ASSERT_TRUE(speakerOne.start() && speakerTwo.start());
    const auto call = callCallee();
    ASSERT_TRUE(call);
    ASSERT_TRUE(speakerOne.waitForSound()) << "the call plays on the default sink first";

    EXPECT_TRUE(sip.useSoundDevices({}, kSpeakerTwo));

    EXPECT_TRUE(speakerTwo.waitForSound());
    EXPECT_TRUE(speakerOne.waitForSilence()) << "nothing left on the old sink";
    EXPECT_EQ(name(call->getOutputAudioDevice()), "Speaker_Two");
    EXPECT_EQ(call->getState(), linphone::Call::State::StreamsRunning) << "moved without a re-INVITE";
}

TEST_F(SipSoundDeviceManagerTest, ChoosingAnOutputInThePreferencesMovesTheRunningCallsAudio)
{
    MonitorRecorder speakerOne("spk1");
    MonitorRecorder speakerTwo("spk2");
    ASSERT_TRUE(speakerOne.start() && speakerTwo.start());
    const auto call = callCallee();
    ASSERT_TRUE(call);
    ASSERT_TRUE(speakerOne.waitForSound());

    MRXPlaybackAudioDeviceVC preferences(routing);
    preferences.show();
    const auto rows = routing.getPlaybackDevices();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto &device) { return device.uid == "spk2"; });
    ASSERT_NE(row, rows.end());
    preferences.devicesTableView()->selectRow(int(row - rows.begin()));

    EXPECT_TRUE(speakerTwo.waitForSound()) << "the call's audio follows the user's choice";
    EXPECT_TRUE(speakerOne.waitForSilence());
}

TEST_F(SipSoundDeviceManagerTest, SwitchingTheMicrophoneMovesTheRunningCallsRecording)
{
    const auto call = callCallee();
    ASSERT_TRUE(call);
    ASSERT_EQ(callCaptureSources(), (QStringList{"tone", "tone"}));

    EXPECT_TRUE(sip.useSoundDevices({"mic1", "Mic_One"}, {}));

    // The sound server moves the streams after it answers the request.
    const QStringList moved{"mic1", "mic1"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return callCaptureSources() == moved; }, 10000))
        << callCaptureSources().join(", ").toStdString();
    EXPECT_EQ(name(call->getInputAudioDevice()), "Mic_One");
}

TEST_F(SipSoundDeviceManagerTest, CallsAfterAShutdownHaveNoSoundUntilTheRestart)
{
    const auto callee = startCallee();
    LibraryLog log;

    sip.shutdownSoundDevices();
    EXPECT_TRUE(log.contains("Shutting down sound devices...."));
    ASSERT_TRUE(call(callee));
    EXPECT_EQ(callStreamsPlaying(), 1) << "the caller's only";
    callee->terminateAllCalls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return callee->getCallsNb() == 0 && caller->getCallsNb() == 0; }, 5000));

    sip.restartSoundDevices();
    EXPECT_TRUE(log.contains("Re-Starting sound devices...."));
    ASSERT_TRUE(call(callee));
    EXPECT_EQ(callStreamsPlaying(), 2);
}

TEST_F(SipSoundDeviceManagerTest, AVanishingDeviceLeavesTheCallOnTheNewDefault)
{
    MonitorRecorder speakerOne("spk1");
    ASSERT_TRUE(speakerOne.start());
    const auto call = callCallee();
    ASSERT_TRUE(call);
    routing.setActivePlaybackDev(*routing.getDeviceFromAudioDeviceUID("spk2"));
    ASSERT_EQ(name(cores.front()->getDefaultOutputAudioDevice()), "Speaker_Two");
    ASSERT_TRUE(speakerOne.waitForSilence());
    NotificationRecorder plugged({kPlugged});

    QString modules;
    ASSERT_TRUE(server.pactl({"list", "short", "modules"}, &modules));
    const QString module = modules.split('\n').filter("sink_name=spk2").value(0).section('\t', 0, 0);
    ASSERT_TRUE(server.pactl({"unload-module", module}));

    ASSERT_TRUE(plugged.waitFor(kPlugged));
    EXPECT_EQ(name(cores.front()->getDefaultOutputAudioDevice()), "Speaker_One");
    EXPECT_TRUE(speakerOne.waitForSound());
    EXPECT_EQ(call->getState(), linphone::Call::State::StreamsRunning);
}

} // namespace
