#include "engine/audio/DTMFPlayer.h"
#include "engine/audio/DTMFPlayerWrapper.h"

#include "support/CaseName.h"
#include "support/EventLoopWatch.h"
#include "support/audio/PrivatePulseServer.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// A sound server that is not there, or that hangs (SIGSTOP) with its socket open.
struct Absence {
    const char *what;
    bool started;
};

void PrintTo(const Absence &absence, std::ostream *out)
{
    *out << absence.what;
}

class DTMFPlayerWithoutServer : public testing::TestWithParam<Absence> { };

TEST_P(DTMFPlayerWithoutServer, StaysSilentAndNeverBlocks)
{
    PrivatePulseServer server;
    if (GetParam().started) {
        ASSERT_TRUE(server.start());
        server.pause();
    }
    EventLoopWatch watch;
    const auto player = DTMFPlayer::sharedPlayer();
    player->stream().setOpenTimeout(std::chrono::milliseconds(500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->hasFinishedSetUp(); }, 5000));
    EXPECT_FALSE(player->canPlay());
    player->play("5");
    DTMFPlayerWrapper::dropInstance();
    EXPECT_NE(DTMFPlayer::sharedPlayer(), player) << "a new use tries the set-up again";
    DTMFPlayerWrapper::dropInstance();
    ASSERT_TRUE(watch.waitForTick());
    EXPECT_LT(watch.longestStallMs(), 200);
}

INSTANTIATE_TEST_SUITE_P(Table, DTMFPlayerWithoutServer,
                         testing::Values(Absence{"absent server", false}, Absence{"stopped server", true}), CaseName());

} // namespace
