#include "engine/sip/SipIterationPacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = SipIterationPacer::Clock;

struct PaceCase {
    const char *name;
    bool stackBusy;
    std::chrono::milliseconds sinceActivity; // negative: nothing happened yet
    std::chrono::milliseconds expected;
};

class SipIterationPacerTest : public ::testing::TestWithParam<PaceCase> { };

} // namespace

TEST_P(SipIterationPacerTest, ChoosesTheInterval)
{
    const PaceCase &pace = GetParam();
    SipIterationPacer pacer;
    pacer.setIntervals({2ms, 500ms, 250ms});
    const Clock::time_point now = Clock::now();
    if (pace.sinceActivity >= 0ms)
        pacer.noteActivity(now - pace.sinceActivity);
    pacer.setStackBusy(pace.stackBusy);

    EXPECT_EQ(pacer.nextInterval(now), pace.expected);
    EXPECT_EQ(pacer.isBusy(now), pace.expected == 2ms);
}

INSTANTIATE_TEST_SUITE_P(Cases, SipIterationPacerTest,
                         ::testing::Values(PaceCase{"NothingEverHappened", false, -1ms, 500ms},
                                           PaceCase{"JustNowSomethingHappened", false, 0ms, 2ms},
                                           PaceCase{"WithinTheLinger", false, 249ms, 2ms},
                                           PaceCase{"LingerOver", false, 250ms, 500ms},
                                           PaceCase{"StackBusyLongAfterActivity", true, 10000ms, 2ms},
                                           PaceCase{"StackBusyWithNothingElse", true, -1ms, 2ms}),
                         [](const auto &info) { return std::string(info.param.name); });
