#include "engine/audio/AudioRoutingManager.h"

#include "support/CaseName.h"
#include "support/audio/NotificationRecorder.h"
#include "support/audio/PrivatePulseServer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kSpeakerVolume = "SpeakerVolumeChangedNotification";
const QString kMicVolume = "MicVolumeChangedNotification";
const QString kSpeakerMuted = "SpeakerMutedFromSystemNotification";
const QString kPlaybackChanged = "SystemPlaybackAudioDeviceChangedNotification";

class AudioVolumeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        manager.pulseClient().setConnectTimeout(std::chrono::seconds(5)); // a loaded machine may take a while
        manager.startAudioManagingEngine();
    }

    QString sinkField(const QString &command)
    {
        QString value;
        server.pactl({command, "spk1"}, &value);
        return value;
    }

    PrivatePulseServer server;
    NotificationRecorder recorder{{kSpeakerVolume, kMicVolume, kSpeakerMuted, kPlaybackChanged}};
    AudioRoutingManager manager;
};

struct SystemChangeCase {
    const char *what;
    QStringList pactlArguments;
    QString notification;
    double value;
};

void PrintTo(const SystemChangeCase &row, std::ostream *out)
{
    *out << row.what;
}

class AudioSystemChangeTest : public AudioVolumeTest, public testing::WithParamInterface<SystemChangeCase> { };

TEST_P(AudioSystemChangeTest, ArrivesAsANotificationWithTheNewValue)
{
    ASSERT_TRUE(server.pactl(GetParam().pactlArguments));
    ASSERT_TRUE(recorder.waitForNumber(GetParam().notification, GetParam().value)) << GetParam().what;
    EXPECT_EQ(recorder.count(GetParam().notification), 1) << "posted once, only because it changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSystemChangeTest,
    testing::Values(SystemChangeCase{"speaker volume", {"set-sink-volume", "spk1", "50%"}, kSpeakerVolume, 0.5},
                    SystemChangeCase{"speaker silenced", {"set-sink-volume", "spk1", "0%"}, kSpeakerVolume, 0.0},
                    SystemChangeCase{"speaker mute", {"set-sink-mute", "spk1", "1"}, kSpeakerMuted, 1.0},
                    SystemChangeCase{"microphone volume", {"set-source-volume", "mic1", "30%"}, kMicVolume, 0.3}),
    CaseName());

TEST_F(AudioVolumeTest, ChangesOnAFormerDefaultDeviceAreNotReported)
{
    ASSERT_TRUE(server.pactl({"set-default-sink", "spk2"}));
    ASSERT_TRUE(recorder.waitFor(kPlaybackChanged));

    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk1", "40%"}));
    ASSERT_TRUE(server.pactl({"set-sink-mute", "spk1", "1"}));
    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk2", "70%"}));

    ASSERT_TRUE(recorder.waitForNumber(kSpeakerVolume, 0.7));
    EXPECT_EQ(recorder.count(kSpeakerVolume), 1);
    EXPECT_EQ(recorder.count(kSpeakerMuted), 0);
}

TEST_F(AudioVolumeTest, NothingIsPostedAfterTheEngineStopped)
{
    manager.stopAudioManagingEngine();
    QSignalSpy serverEvents(&manager.pulseClient(), &PulseAudioClient::serverChanged);

    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk1", "30%"}));
    ASSERT_TRUE(server.pactl({"set-default-sink", "spk2"}));

    // The manager handles each event before this spy hears of it; its posts are queued behind.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(serverEvents.begin(), serverEvents.end(), [](const QList<QVariant> &event) {
                return event.at(0).toInt() & PulseAudioClient::DefaultsChanged;
            });
        },
        5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.received().empty());
}

TEST_F(AudioVolumeTest, SettingTheOutputVolumeClampsItAndUnmutes)
{
    ASSERT_TRUE(server.pactl({"set-sink-mute", "spk1", "1"}));
    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk1", "20%"}));

    manager.setOutputDeviceVolume(1.5f);

    EXPECT_TRUE(sinkField("get-sink-volume").contains("100%"));
    EXPECT_EQ(sinkField("get-sink-mute"), "Mute: no");
    EXPECT_FLOAT_EQ(manager.getOutputDeviceVolume(), 1.0f);
    ASSERT_TRUE(server.pactl({"set-sink-volume", "spk1", "150%"}));
    EXPECT_FLOAT_EQ(manager.getOutputDeviceVolume(), 1.0f) << "above 100 % reads as 1.0";
}

TEST_F(AudioVolumeTest, VolumesAndMuteReadAndWriteTheCurrentDefaults)
{
    manager.setOutputDeviceVolume(0.25f);
    manager.setInputDeviceVolume(-1.0f);
    EXPECT_FLOAT_EQ(manager.getOutputDeviceVolume(), 0.25f);
    EXPECT_FLOAT_EQ(manager.getInputDeviceVolume(), 0.0f);

    EXPECT_TRUE(manager.muteAudioDevice(true));
    EXPECT_TRUE(manager.hasMuteOnSystem());
    EXPECT_EQ(sinkField("get-sink-mute"), "Mute: yes");
    EXPECT_FALSE(manager.muteAudioDevice(false));
    EXPECT_FALSE(manager.hasMuteOnSystem());
}

} // namespace
