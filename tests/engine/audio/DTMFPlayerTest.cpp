#include "engine/audio/DTMFPlayer.h"
#include "engine/audio/DTMFPlayerWrapper.h"

#include "support/audio/MonitorRecorder.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/audio/ToneDetector.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kTrailingSilence = 0.1; // seconds

std::string keysIn(const std::vector<ToneDetector::Segment> &segments)
{
    std::string keys;
    for (const auto &segment : segments)
        keys += segment.key;
    return keys;
}

class DTMFPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(monitor.start());
    }
    void TearDown() override { DTMFPlayerWrapper::dropInstance(); }

    bool waitUntilPlayable() const
    {
        return QTest::qWaitFor([] { return DTMFPlayer::sharedPlayer()->canPlay(); }, 5000);
    }

    // Records until the expected number of tones has been heard and a little after the last.
    std::vector<ToneDetector::Segment> recordedTones(std::size_t expected)
    {
        std::vector<ToneDetector::Segment> tones;
        const bool heard = QTest::qWaitFor(
            [&] {
                const auto samples = monitor.samples();
                tones = ToneDetector::segments(samples, MonitorRecorder::kSampleRate);
                const double recorded = double(samples.size()) / MonitorRecorder::kSampleRate;
                return tones.size() >= expected && recorded > tones.back().end + kTrailingSilence;
            },
            5000);
        EXPECT_TRUE(heard) << "tones heard: " << keysIn(tones);
        return tones;
    }

    PrivatePulseServer server;
    MonitorRecorder monitor{"spk1"};
};

TEST_F(DTMFPlayerTest, QueuedKeysPlayTheirTonesOneAfterTheOther)
{
    DTMFPlayerWrapper::initAudio();
    ASSERT_TRUE(waitUntilPlayable());

    DTMFPlayerWrapper::play("1");
    DTMFPlayerWrapper::play("9");

    const auto tones = recordedTones(2);
    ASSERT_EQ(keysIn(tones), "19");
    for (const auto &tone : tones)
        EXPECT_NEAR(tone.end - tone.start, 0.1, 0.04) << tone.key;
    EXPECT_GE(tones[1].start, tones[0].end - 0.03) << "the second tone waits for the first";
}

TEST_F(DTMFPlayerTest, KeysPressedBeforeTheOutputIsReadyAreSilent)
{
    auto player = DTMFPlayer::sharedPlayer();
    player->play("1");
    ASSERT_TRUE(waitUntilPlayable());
    player->play("9");

    EXPECT_EQ(keysIn(recordedTones(1)), "9");
}

TEST_F(DTMFPlayerTest, DroppingTheInstanceLetsTheNextUseStartAFreshPlayer)
{
    const auto first = DTMFPlayer::sharedPlayer();
    DTMFPlayerWrapper::dropInstance();
    const auto second = DTMFPlayer::sharedPlayer();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, DTMFPlayer::sharedPlayer());
    ASSERT_TRUE(waitUntilPlayable());
    second->play("*");
    EXPECT_EQ(keysIn(recordedTones(1)), "*");
}

} // namespace
