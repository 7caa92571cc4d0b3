#include "engine/audio/DTMFPlayer.h"
#include "engine/audio/DTMFPlayerWrapper.h"

#include "support/audio/PrivatePulseServer.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Nothing else in this program touches Qt Multimedia, so its first connection attempt is this one.
TEST(DTMFPlayerWithoutServer, StaysSilentAndNeverBlocks)
{
    PrivatePulseServer server; // never started: its socket does not exist
    const auto player = DTMFPlayer::sharedPlayer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->hasFinishedSetUp(); }, 5000));
    EXPECT_FALSE(player->canPlay());
    player->play("5");
    DTMFPlayerWrapper::dropInstance();
    EXPECT_NE(DTMFPlayer::sharedPlayer(), player) << "a new use tries the set-up again";
    DTMFPlayerWrapper::dropInstance();
}

} // namespace
