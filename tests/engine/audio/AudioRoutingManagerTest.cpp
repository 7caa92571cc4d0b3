#include "engine/audio/AudioRoutingManager.h"

#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"
#include "support/audio/NotificationRecorder.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/audio/RecordingSipSoundDevices.h"

#include <QElapsedTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString kPlugged = "AudioDevicesPluggedOrUnpluggedNotification";
const QString kPlaybackChanged = "SystemPlaybackAudioDeviceChangedNotification";
const QString kCaptureChanged = "SystemCaptureAudioDeviceChangedNotification";
const QString kSpeakerVolume = "SpeakerVolumeChangedNotification";

QStringList uidsOf(const QList<AudioDeviceInformation> &devices)
{
    QStringList uids;
    for (const auto &device : devices)
        uids << device.uid;
    return uids;
}

class AudioRoutingManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        manager.pulseClient().setReconnectInterval(50ms);
        manager.pulseClient().setConnectTimeout(5s); // a loaded machine may take a while to answer
        manager.setSipSoundDevices(&sip);
        manager.startAudioManagingEngine();
    }

    PrivatePulseServer server;
    RecordingSipSoundDevices sip;
    NotificationRecorder recorder{{kPlugged, kPlaybackChanged, kCaptureChanged, kSpeakerVolume}};
    AudioRoutingManager manager;
};

TEST_F(AudioRoutingManagerTest, ListsSinksAsPlaybackAndRealSourcesAsCaptureInTheSipLibrarysOrder)
{
    EXPECT_EQ(uidsOf(manager.getCaptureDevices()), QStringList{"mic1"});
    EXPECT_EQ(uidsOf(manager.getPlaybackDevices()), (QStringList{"spk1", "spk2"}));

    const auto mic = manager.getCaptureDevices().at(0);
    EXPECT_EQ(mic.devId, 0u) << "the default input comes first";
    EXPECT_EQ(mic.name, "Mic_One");
    EXPECT_TRUE(mic.hasInputs());
    EXPECT_FALSE(mic.hasOutputs());

    const auto speakerOne = manager.getPlaybackDevices().at(0);
    const auto speakerTwo = manager.getPlaybackDevices().at(1);
    EXPECT_EQ(speakerOne.devId, 1u) << "the default output comes next";
    EXPECT_EQ(speakerTwo.devId, 2u);
    EXPECT_EQ(speakerTwo.name, "Speaker_Two");
    EXPECT_EQ(speakerTwo.samplingRate, 48000u);
    EXPECT_EQ(speakerTwo.outputCount, 2u);
    EXPECT_EQ(speakerTwo.transportType, AudioDeviceTransportType::Virtual);
}

TEST_F(AudioRoutingManagerTest, StartHandsTheDefaultPairToTheSipLayerByIdentity)
{
    EXPECT_EQ(sip.reloads, 1);
    ASSERT_FALSE(sip.pairs.empty());
    EXPECT_EQ(sip.pairs.back().capture, (SoundDeviceIdentity{"mic1", "Mic_One"}));
    EXPECT_EQ(sip.pairs.back().playback, (SoundDeviceIdentity{"spk1", "Speaker_One"}));

    sip.pairs.clear();
    manager.reapplyToSipLibrary();
    ASSERT_EQ(sip.pairs.size(), 1u);
    EXPECT_EQ(sip.pairs.back().playback.pulseName, "spk1");
}

TEST_F(AudioRoutingManagerTest, LoadedAndUnloadedDevicesAppearAndGoAfterTheNotification)
{
    QString module;
    ASSERT_TRUE(server.pactl(
        {"load-module", "module-null-sink", "sink_name=spk3", "sink_properties=device.description=Speaker_Three"},
        &module));
    ASSERT_TRUE(recorder.waitFor(kPlugged));
    EXPECT_TRUE(uidsOf(manager.getPlaybackDevices()).contains("spk3"));
    EXPECT_EQ(sip.reloads, 2) << "the SIP library re-reads its devices too";

    ASSERT_TRUE(server.pactl({"unload-module", module}));
    ASSERT_TRUE(recorder.waitFor(kPlugged, 2));
    EXPECT_EQ(uidsOf(manager.getPlaybackDevices()), (QStringList{"spk1", "spk2"}));
}

TEST_F(AudioRoutingManagerTest, ChoosingAPlaybackDeviceMakesItTheDefaultAndTheSipLayersOutput)
{
    const auto speakerTwo = manager.getDeviceFromAudioDeviceUID("spk2");
    ASSERT_TRUE(speakerTwo);
    sip.pairs.clear();

    manager.setActivePlaybackDev(*speakerTwo);

    EXPECT_EQ(server.defaultSink(), "spk2");
    ASSERT_FALSE(sip.pairs.empty());
    EXPECT_EQ(sip.pairs.front().playback.pulseName, "spk2");
    EXPECT_EQ(sip.pairs.front().capture.pulseName, "mic1");
    EXPECT_EQ(manager.getActivePlaybackDev()->uid, "spk2");
    EXPECT_TRUE(recorder.waitFor(kPlaybackChanged));
}

TEST_F(AudioRoutingManagerTest, ADefaultChangedOutsideIsReappliedBeforeItsNotification)
{
    ASSERT_TRUE(server.pactl({"load-module", "module-null-source", "source_name=mic2", "description=Mic_Two"}));
    ASSERT_TRUE(recorder.waitFor(kPlugged));
    sip.pairs.clear();
    std::size_t pairsWhenPosted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, kCaptureChanged,
                                                    [&](const Notification &) { pairsWhenPosted = sip.pairs.size(); });

    ASSERT_TRUE(server.pactl({"set-default-source", "mic2"}));

    ASSERT_TRUE(recorder.waitFor(kCaptureChanged));
    ASSERT_GE(pairsWhenPosted, 1u);
    EXPECT_EQ(sip.pairs.front().capture.pulseName, "mic2");
    EXPECT_EQ(recorder.count(kPlaybackChanged), 0);
}

TEST_F(AudioRoutingManagerTest, WithoutASipLayerTheChoiceStaysWithPulseAudio)
{
    manager.setSipSoundDevices(nullptr);
    EXPECT_FALSE(manager.setCaptureDevice(manager.getActiveCaptureDev(), manager.getActivePlaybackDev()));
    manager.setActivePlaybackDev(*manager.getDeviceFromAudioDeviceUID("spk2"));
    EXPECT_EQ(server.defaultSink(), "spk2");
}

TEST_F(AudioRoutingManagerTest, AnUnknownDeviceLeavesTheDefaultAsItWas)
{
    AudioDeviceInformation gone;
    gone.uid = "no-such-sink";
    sip.pairs.clear();
    manager.setActivePlaybackDev(gone);
    EXPECT_EQ(server.defaultSink(), "spk1");
    EXPECT_TRUE(sip.pairs.empty());
}

TEST_F(AudioRoutingManagerTest, SurvivesTheServerGoingAwayAndComingBack)
{
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.pulseClient().isConnected(); }, 5000));
    EXPECT_EQ(manager.getOutputDeviceVolume(), 0.0f);
    EXPECT_FALSE(manager.hasMuteOnSystem());
    sip.pairs.clear();
    manager.prepareAudioDeviceRepository();
    EXPECT_EQ(uidsOf(manager.getPlaybackDevices()), (QStringList{"spk1", "spk2"})) << "a failed read keeps the lists";
    ASSERT_EQ(sip.pairs.size(), 1u) << "the SIP library re-read its devices and needs a pair again";
    EXPECT_EQ(sip.pairs.back().capture.pulseName, "mic1");
    EXPECT_EQ(sip.pairs.back().playback.pulseName, "spk1");

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(recorder.waitFor(kPlugged));
    EXPECT_EQ(uidsOf(manager.getCaptureDevices()), QStringList{"mic1"});

    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk1", "50%"}));
    EXPECT_TRUE(recorder.waitForNumber(kSpeakerVolume, 0.5));
}

TEST_F(AudioRoutingManagerTest, AStoppedServerNeverStallsTheEventLoopAndEverythingRecovers)
{
    const auto speakerTwo = manager.getDeviceFromAudioDeviceUID("spk2");
    ASSERT_TRUE(speakerTwo);
    server.pause();
    EventLoopWatch watch;
    QElapsedTimer clock;
    clock.start();

    // Reads answer from the mirror; a device switch, a volume and a mute are sent and counted as sent.
    EXPECT_FLOAT_EQ(manager.getOutputDeviceVolume(), 1.0f);
    EXPECT_EQ(manager.getActivePlaybackDev()->uid, "spk1");
    manager.setActivePlaybackDev(*speakerTwo);
    EXPECT_EQ(manager.getActivePlaybackDev()->uid, "spk2");
    manager.setOutputDeviceVolume(0.5f);
    EXPECT_FLOAT_EQ(manager.getOutputDeviceVolume(), 0.5f);
    manager.muteAudioDevice(true);
    EXPECT_TRUE(manager.hasMuteOnSystem());
    EXPECT_LT(clock.elapsed(), 1000) << "all of it together";
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.ticks() >= 20; }, 2000)) << "the event loop turns";
    EXPECT_LT(watch.longestStallMs(), 500) << "no single action holds the event loop";

    server.resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.defaultSink() == "spk2"; }, 5000)) << "the writes arrive";
    ASSERT_TRUE(recorder.waitFor(kPlaybackChanged)) << "the server's events reach the mirror again";
    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk2", "30%"}));
    EXPECT_TRUE(recorder.waitForNumber(kSpeakerVolume, 0.3)) << "events flow again";
    EXPECT_NEAR(manager.getOutputDeviceVolume(), 0.3f, 0.01f);
}

TEST_F(AudioRoutingManagerTest, AWriteRefusedAfterItCountedAsSentIsLoggedAndTheMirrorReadAgain)
{
    QString module;
    ASSERT_TRUE(server.pactl({"load-module", "module-null-sink", "sink_name=spk3"}, &module));
    ASSERT_TRUE(recorder.waitFor(kPlugged));
    manager.pulseClient().setOperationTimeout(0ms); // every write counts as sent before its answer
    LogCapture log;

    // The mirror takes the removal in only when the event loop turns again: the write goes out.
    ASSERT_TRUE(server.pactl({"unload-module", module}));
    EXPECT_TRUE(manager.pulseClient().setMute(PulseDevice::Direction::Playback, "spk3", true));

    EXPECT_TRUE(
        QTest::qWaitFor([&] { return log.contains("refused the mute of spk3 after it was counted as sent"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.getDeviceFromAudioDeviceUID("spk3"); }, 5000));
    EXPECT_FALSE(manager.pulseClient().readServerState()->find(PulseDevice::Direction::Playback, "spk3"));
}

class AudioRoutingWithoutServerTest : public testing::Test {
protected:
    PrivatePulseServer server; // never started: the socket it points at does not exist
    RecordingSipSoundDevices sip;
    AudioRoutingManager manager;
};

TEST_F(AudioRoutingWithoutServerTest, GivesEmptyListsAndNoResultsAtOnce)
{
    manager.setSipSoundDevices(&sip);
    QElapsedTimer clock;
    clock.start();
    manager.startAudioManagingEngine();

    EXPECT_TRUE(manager.getCaptureDevices().isEmpty());
    EXPECT_TRUE(manager.getPlaybackDevices().isEmpty());
    EXPECT_FALSE(manager.getActivePlaybackDev());
    EXPECT_EQ(manager.getOutputDeviceVolume(), 0.0f);
    EXPECT_EQ(manager.getInputDeviceVolume(), 0.0f);
    EXPECT_FALSE(manager.muteAudioDevice(true));
    EXPECT_FALSE(manager.hasMuteOnSystem());
    manager.setOutputDeviceVolume(0.5f);
    AudioDeviceInformation speaker;
    speaker.uid = "spk1";
    manager.setActivePlaybackDev(speaker);
    EXPECT_LT(clock.elapsed(), 1000);

    ASSERT_FALSE(sip.pairs.empty());
    EXPECT_TRUE(sip.pairs.back().capture.isEmpty()) << "no device: the SIP layer keeps its own";
    EXPECT_TRUE(sip.pairs.back().playback.isEmpty());
}

TEST_F(AudioRoutingWithoutServerTest, PicksUpAServerThatStartsLater)
{
    manager.pulseClient().setReconnectInterval(50ms);
    manager.startAudioManagingEngine();
    NotificationRecorder recorder{{kPlugged}};

    ASSERT_TRUE(server.start());

    ASSERT_TRUE(recorder.waitFor(kPlugged));
    EXPECT_EQ(uidsOf(manager.getPlaybackDevices()), (QStringList{"spk1", "spk2"}));
    EXPECT_FLOAT_EQ(manager.getOutputDeviceVolume(), 1.0f);

    NotificationRecorder volumes{{kSpeakerVolume}};
    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk1", "40%"}));
    EXPECT_TRUE(volumes.waitForNumber(kSpeakerVolume, 0.4)) << "the volume listener follows the late server";
}

} // namespace
