#include "ui/calls/RingTonePlayer.h"
#include "ui/calls/RingToneSynthesiser.h"

#include "support/TempDataFolder.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/ProcessPulseServer.h"
#include "support/audio/ToneDetector.h"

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

TEST(RingToneSynthesiserTest, TheThreeChoicesSoundDifferent)
{
    // Each choice's share of power at its own notes, and how long its sound lasts.
    const auto shape = [](const QString &name) {
        const QByteArray pcm = RingToneSynthesiser::pcm(name);
        std::vector<float> samples;
        int sounding = 0;
        for (qsizetype at = 0; at + 1 < pcm.size(); at += 2) {
            const qint16 sample = qint16(quint8(pcm[at]) | (quint8(pcm[at + 1]) << 8));
            samples.push_back(sample / 32768.0f);
            sounding += std::abs(sample) > 100;
        }
        return std::pair{samples, sounding};
    };
    const auto power = [](const std::vector<float> &samples, double frequency) {
        return ToneDetector::goertzelPower(samples.data(), int(samples.size()), frequency,
                                           RingToneSynthesiser::kSampleRate);
    };
    const auto [classic, classicSounding] = shape(QStringLiteral("ringtone_classic"));
    const auto [digital, digitalSounding] = shape(QStringLiteral("ringtone_digital"));
    const auto [soft, softSounding] = shape(QStringLiteral("ringtone_soft"));
    EXPECT_GT(power(classic, 880), 10 * power(classic, 1760));
    EXPECT_GT(power(digital, 1760), 10 * power(digital, 880)) << "digital rings high";
    EXPECT_GT(power(soft, 440), 10 * power(soft, 880)) << "soft rings low";
    EXPECT_GT(softSounding, classicSounding) << "soft swells longer";
    EXPECT_LT(digitalSounding, classicSounding) << "digital beeps short";
    EXPECT_EQ(RingToneSynthesiser::pcm(QStringLiteral("quillring")),
              RingToneSynthesiser::pcm(QStringLiteral("ringtone_classic")))
        << "the stored default plays the classic ring";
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
