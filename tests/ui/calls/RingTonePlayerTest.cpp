#include "ui/calls/RingTonePlayer.h"
#include "ui/calls/RingToneSynthesiser.h"

#include "support/TempDataFolder.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/ProcessPulseServer.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const auto *const ringToneServer = testing::AddGlobalTestEnvironment(new ProcessPulseServer);

bool isRingChord(MonitorRecorder &monitor)
{
    return monitor.recentToneShare(RingToneSynthesiser::kLowFrequency)
        + monitor.recentToneShare(RingToneSynthesiser::kHighFrequency)
        > 0.8;
}

TEST(RingToneSynthesiserTest, IsOnePeriodOfMono16BitSamples)
{
    const QByteArray pcm = RingToneSynthesiser::pcm();
    const int periodMs
        = 2 * RingToneSynthesiser::kBurstMs + RingToneSynthesiser::kGapMs + RingToneSynthesiser::kPauseMs;
    EXPECT_EQ(pcm.size(), RingToneSynthesiser::kSampleRate * periodMs / 1000 * 2);
    EXPECT_EQ(pcm.left(2), QByteArray(2, '\0')) << "each burst fades in from silence";
}

TEST(RingTonePlayerTest, RingsOnTheDefaultOutputAgainAndAgainUntilStopped)
{
    TempDataFolder dataFolder;
    MonitorRecorder monitor{"spk1"};
    ASSERT_TRUE(monitor.start());
    RingTonePlayer player;

    player.playLooping(QStringLiteral("quillring"));
    ASSERT_TRUE(monitor.waitForSound());
    EXPECT_TRUE(QTest::qWaitFor([&] { return isRingChord(monitor); }, 10000));
    ASSERT_TRUE(monitor.waitForSilence()) << "the pause after the bursts";
    ASSERT_TRUE(monitor.waitForSound()) << "the next period";

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(monitor.waitForSilence());
    QTest::qWait(RingToneSynthesiser::kPauseMs + 500);
    EXPECT_LT(monitor.recentLevel(), 0.001) << "nothing rings after the stop";

    player.playLooping(QStringLiteral("quillring"));
    EXPECT_TRUE(monitor.waitForSound()) << "a second ring";
    player.stop();
    EXPECT_TRUE(QDir(dataFolder.path()).isEmpty()) << "ringing writes nothing to the disk";
}

} // namespace
