#include "engine/DTMFPlayer.h"
#include "engine/DTMFPlayerWrapper.h"

#include "MonitorRecorder.h"
#include "PrivatePulseServer.h"
#include "ToneDetector.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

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

    // Records a while past the last tone, then finds the keys in the recording.
    std::vector<ToneDetector::Segment> recordedTones()
    {
        const qint64 soFar = qint64(monitor.samples().size());
        monitor.waitForSamples(soFar + MonitorRecorder::kSampleRate / 2);
        return ToneDetector::segments(monitor.samples(), MonitorRecorder::kSampleRate);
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

    const auto tones = recordedTones();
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

    EXPECT_EQ(keysIn(recordedTones()), "9");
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
    EXPECT_EQ(keysIn(recordedTones()), "*");
}

TEST(DTMFPlayerWithoutServer, StaysSilentAndNeverBlocks)
{
    PrivatePulseServer server; // not started
    const auto player = DTMFPlayer::sharedPlayer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->hasFinishedSetUp(); }, 5000));
    EXPECT_FALSE(player->canPlay());
    player->play("5");
    DTMFPlayerWrapper::dropInstance();
}

} // namespace
