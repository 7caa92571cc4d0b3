/*
 * Tests the ring-tone synthesiser and player. The synthesiser's PCM is checked offline by its
 * size, its first sample and each choice's tone power. The player is checked against a private
 * PulseAudio server, whose output is recorded through a sink monitor. Every fixture test starts
 * that server in SetUp and shortens the player's stream open timeout, so a hung server makes an
 * open give up quickly. The player tests follow the order play, wait for sound, stop, check
 * silence. One test pauses the server mid-ring and times the longest event-loop stall while the
 * rings fail.
 */
#include "ui/calls/RingTonePlayer.h"
#include "ui/calls/RingToneSynthesiser.h"

#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"
#include "support/TempDataFolder.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/audio/ToneDetector.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// Stream name used to ask the server which sinks are currently playing the ring.
const QString kRingStream = QStringLiteral("Ring tone");

// True when the two ring frequencies together hold more than 80% of the monitor's recent signal.
// For example, shares of 0.45 and 0.40 sum to 0.85 and pass, while 0.5 and 0.2 sum to 0.7 and
// fail.
bool isRingChord(MonitorRecorder &monitor)
{
    return monitor.recentToneShare(RingToneSynthesiser::kLowFrequency)
        + monitor.recentToneShare(RingToneSynthesiser::kHighFrequency)
        > 0.8;
}

TEST(RingToneSynthesiserTest, IsOnePeriodOfMono16BitSamples)
{
    const QByteArray pcm = RingToneSynthesiser::pcm();
    // A period is two bursts, the gap between them and the closing pause. The expected byte count
    // is the samples in that period times 2 bytes per mono 16-bit sample. The rate is multiplied
    // by the milliseconds before dividing by 1000, so integer division does not round the period
    // away first.
    const int periodMs
        = 2 * RingToneSynthesiser::kBurstMs + RingToneSynthesiser::kGapMs + RingToneSynthesiser::kPauseMs;
    EXPECT_EQ(pcm.size(), RingToneSynthesiser::kSampleRate * periodMs / 1000 * 2);
    // Only the very first sample is checked, and it is the start of the first burst.
    EXPECT_EQ(pcm.left(2), QByteArray(2, '\0')) << "each burst fades in from silence";
}

TEST(RingToneSynthesiserTest, TheThreeChoicesSoundDifferent)
{
    // Each choice's share of power at its own notes, and how long its sound lasts.
    const auto shape = [](const QString &name) {
        const QByteArray pcm = RingToneSynthesiser::pcm(name);
        std::vector<float> samples;
        int sounding = 0;
        // Decodes little-endian 16-bit samples: the low byte comes first and the high byte is
        // shifted up by 8, and the qint16 cast restores the sign. The at + 1 bound drops a
        // trailing odd byte.
        for (qsizetype at = 0; at + 1 < pcm.size(); at += 2) {
            const qint16 sample = qint16(quint8(pcm[at]) | (quint8(pcm[at + 1]) << 8));
            // Scaled to about -1..1 for the Goertzel power.
            samples.push_back(sample / 32768.0f);
            // A sample counts as sounding only above magnitude 100 out of 32767, so silence and
            // the quietest fade tails are left out. The count therefore measures how long each
            // choice actually sounds.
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
    // Each choice needs at least ten times the power at its own note as at the other octave, so
    // the three cannot share a pitch.
    EXPECT_GT(power(classic, 880), 10 * power(classic, 1760));
    EXPECT_GT(power(digital, 1760), 10 * power(digital, 880)) << "digital rings high";
    EXPECT_GT(power(soft, 440), 10 * power(soft, 880)) << "soft rings low";
    EXPECT_GT(softSounding, classicSounding) << "soft swells longer";
    EXPECT_LT(digitalSounding, classicSounding) << "digital beeps short";
    EXPECT_EQ(RingToneSynthesiser::pcm(QStringLiteral("quillring")),
              RingToneSynthesiser::pcm(QStringLiteral("ringtone_classic")))
        << "the stored default plays the classic ring";
}

class RingTonePlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every fixture test needs the private server; asserting here stops a test before it runs
        // against no server.
        ASSERT_TRUE(server.start());
        // A short open timeout lets a ring on a paused server give up well inside the 5 s waits of
        // the stall test.
        player.stream().setOpenTimeout(std::chrono::milliseconds(500));
    }

    PrivatePulseServer server;
    RingTonePlayer player;
};

TEST_F(RingTonePlayerTest, RingsOnTheDefaultOutputAgainAndAgainUntilStopped)
{
    // Created before anything plays, so any file the player wrote while ringing would show up in
    // this folder.
    TempDataFolder dataFolder;
    // spk1 is the sink the ring is expected on at start, as the next test checks through the
    // server.
    MonitorRecorder monitor{"spk1"};
    ASSERT_TRUE(monitor.start());

    player.playLooping(QStringLiteral("quillring"));
    ASSERT_TRUE(monitor.waitForSound());
    // Polled for up to 10 s, because the chord share is read from the monitor's recent signal and
    // only holds while a burst is sounding.
    EXPECT_TRUE(QTest::qWaitFor([&] { return isRingChord(monitor); }, 10000));
    // Sound, then silence, then sound again shows the tone loops rather than playing a single
    // period.
    ASSERT_TRUE(monitor.waitForSilence()) << "the pause after the bursts";
    ASSERT_TRUE(monitor.waitForSound()) << "the next period";

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(monitor.waitForSilence());
    // Waiting a full pause plus 500 ms means a stop that did not take would have started another
    // period before the level is read.
    QTest::qWait(RingToneSynthesiser::kPauseMs + 500);
    EXPECT_LT(monitor.recentLevel(), 0.001) << "nothing rings after the stop";

    // A second play after a stop checks that the player can start again.
    player.playLooping(QStringLiteral("quillring"));
    EXPECT_TRUE(monitor.waitForSound()) << "a second ring";
    player.stop();
    EXPECT_TRUE(QDir(dataFolder.path()).isEmpty()) << "ringing writes nothing to the disk";
}

TEST_F(RingTonePlayerTest, EachRingPlaysOnTheOutputThatIsTheDefaultWhenItStarts)
{
    player.playLooping(QStringLiteral("ringtone_classic"));
    // The first ring goes only to spk1, the initial default.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.sinksPlaying(kRingStream) == QStringList{"spk1"}; }, 5000));
    player.stop();
    // The default is switched between two rings. The next ring must follow it to spk2 rather than
    // reuse the sink of the first ring.
    ASSERT_TRUE(server.pactl({"set-default-sink", "spk2"}));

    // The monitor on spk2 is started before the second ring, so its first sound is not missed.
    MonitorRecorder monitor{"spk2"};
    ASSERT_TRUE(monitor.start());
    player.playLooping(QStringLiteral("ringtone_classic"));
    EXPECT_TRUE(monitor.waitForSound());
    EXPECT_EQ(server.sinksPlaying(kRingStream), QStringList{"spk2"});
}

// A sound server that hangs (SIGSTOP) before a ring or during one: the window goes on turning,
// and a ring that cannot open is silent with one log line.
TEST_F(RingTonePlayerTest, AStoppedServerLeavesTheRingSilentWithOneLogLineAndNeverHoldsTheWindow)
{
    LogCapture log;
    // Counts the log lines saying a ring is silent; each failed ring should add exactly one.
    const auto silentRings = [&] { return log.lines().filter(QStringLiteral("ring tone is silent")).size(); };
    player.playLooping(QStringLiteral("ringtone_classic"));
    // Waits until the first ring is really playing, so the pause hits a stream that is already
    // open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.sinksPlaying(kRingStream).isEmpty(); }, 5000));

    EventLoopWatch watch;
    // The server is paused before stop, so the stop and each later open face a server that does
    // not answer.
    server.pause();
    player.stop();
    player.playLooping(QStringLiteral("ringtone_soft"));
    // playLooping returns at once and reports playing even though the stream cannot open yet.
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return silentRings() > 0; }, 5000));
    player.stop();
    player.playLooping(QStringLiteral("ringtone_digital"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return silentRings() > 1; }, 5000));
    player.stop();
    // waitForTick confirms the event loop still turns before the stall figure is read.
    ASSERT_TRUE(watch.waitForTick());
    EXPECT_EQ(silentRings(), 2) << "one line a ring";
    EXPECT_LT(watch.longestStallMs(), 200);
    std::cout << "longest GUI-thread stall, rings with the sound server stopped: " << watch.longestStallMs() << " ms\n";
    // Resumed before the fixture's server is torn down.
    server.resume();
}

} // namespace
