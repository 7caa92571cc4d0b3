#include "ui/calls/RingTonePlayer.h"
#include "ui/calls/RingToneSynthesiser.h"

#include "support/TempDataFolder.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/ProcessPulseServer.h"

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

TEST(RingToneSynthesiserTest, IsOnePeriodOfAMono16BitWave)
{
    const QByteArray wav = RingToneSynthesiser::wav();
    const int periodMs
        = 2 * RingToneSynthesiser::kBurstMs + RingToneSynthesiser::kGapMs + RingToneSynthesiser::kPauseMs;
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.size(), 44 + RingToneSynthesiser::kSampleRate * periodMs / 1000 * 2);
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
}

} // namespace
