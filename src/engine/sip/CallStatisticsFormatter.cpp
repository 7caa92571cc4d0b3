#include "engine/sip/CallStatisticsFormatter.h"

#include "base/ByteCountFormatter.h"

CallStatisticsDictionary CallStatisticsFormatter::dictionary(const AudioStreamCounters &counters)
{
    // Jitter in whole milliseconds; the delay is half the round trip. Both truncate.
    return CallStatisticsDictionary{
        {QStringLiteral("TotalPacketsTx"), QString::number(counters.packetsTx)},
        {QStringLiteral("TotalPacketsRx"), QString::number(counters.packetsRx)},
        {QStringLiteral("TotalBytesTx"), ByteCountFormatter::stringFromByteCount(counters.bytesTx)},
        {QStringLiteral("TotalBytesRx"), ByteCountFormatter::stringFromByteCount(counters.bytesRx)},
        {QStringLiteral("PacketLostTx"), QString::number(counters.lostTx)},
        {QStringLiteral("PacketLostRx"), QString::number(counters.lostRx)},
        {QStringLiteral("PacketDiscardedTx"), QString::number(counters.discardedTx)},
        {QStringLiteral("PacketDiscardedRx"), QString::number(counters.discardedRx)},
        {QStringLiteral("JitterTx"), QString::number(counters.jitterTxMicroseconds / 1000)},
        {QStringLiteral("JitterRx"), QString::number(counters.jitterRxMicroseconds / 1000)},
        {QStringLiteral("CodecName"), counters.codecName},
        {QStringLiteral("CallTime"), QString::number(counters.callTimeSeconds)},
        {QStringLiteral("RoundTripDelay"), QString::number(counters.roundTripMicroseconds / 2000)},
    };
}
