#include "engine/sip/CallStatisticsFormatter.h"

#include <gtest/gtest.h>

namespace {

struct TruncationCase {
    qint64 jitterMicroseconds;
    qint64 roundTripMicroseconds;
    const char *jitter;
    const char *delay;
};

class StatisticsConversion : public ::testing::TestWithParam<TruncationCase> { };

TEST_P(StatisticsConversion, JitterInMillisecondsDelayAsHalfTheRoundTrip)
{
    AudioStreamCounters counters;
    counters.jitterRxMicroseconds = GetParam().jitterMicroseconds;
    counters.jitterTxMicroseconds = GetParam().jitterMicroseconds;
    counters.roundTripMicroseconds = GetParam().roundTripMicroseconds;
    const auto dictionary = CallStatisticsFormatter::dictionary(counters);
    EXPECT_EQ(dictionary.value(QStringLiteral("JitterRx")).toString(), QLatin1String(GetParam().jitter));
    EXPECT_EQ(dictionary.value(QStringLiteral("JitterTx")).toString(), QLatin1String(GetParam().jitter));
    EXPECT_EQ(dictionary.value(QStringLiteral("RoundTripDelay")).toString(), QLatin1String(GetParam().delay));
}

INSTANTIATE_TEST_SUITE_P(Table, StatisticsConversion,
                         ::testing::Values(TruncationCase{0, 0, "0", "0"}, TruncationCase{999, 1999, "0", "0"},
                                           TruncationCase{2999, 3999, "2", "1"}, TruncationCase{3000, 4000, "3", "2"},
                                           TruncationCase{125400, 81000, "125", "40"}));

TEST(CallStatisticsFormatter, GivesEveryKeyAsText)
{
    AudioStreamCounters counters;
    counters.packetsTx = 500;
    counters.packetsRx = 498;
    counters.bytesTx = 86000;
    counters.bytesRx = 0;
    counters.lostTx = 3;
    counters.lostRx = 2;
    counters.discardedRx = 1;
    counters.codecName = QStringLiteral("PCMU");
    counters.callTimeSeconds = 10;
    const auto dictionary = CallStatisticsFormatter::dictionary(counters);
    const CallStatisticsDictionary expected{
        {QStringLiteral("TotalPacketsTx"), QStringLiteral("500")},
        {QStringLiteral("TotalPacketsRx"), QStringLiteral("498")},
        {QStringLiteral("TotalBytesTx"), QStringLiteral("84 KB")},
        {QStringLiteral("TotalBytesRx"), QStringLiteral("Zero KB")},
        {QStringLiteral("PacketLostTx"), QStringLiteral("3")},
        {QStringLiteral("PacketLostRx"), QStringLiteral("2")},
        {QStringLiteral("PacketDiscardedTx"), QStringLiteral("0")},
        {QStringLiteral("PacketDiscardedRx"), QStringLiteral("1")},
        {QStringLiteral("JitterTx"), QStringLiteral("0")},
        {QStringLiteral("JitterRx"), QStringLiteral("0")},
        {QStringLiteral("CodecName"), QStringLiteral("PCMU")},
        {QStringLiteral("CallTime"), QStringLiteral("10")},
        {QStringLiteral("RoundTripDelay"), QStringLiteral("0")},
    };
    EXPECT_EQ(dictionary, expected);
}

} // namespace
