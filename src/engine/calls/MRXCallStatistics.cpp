#include "engine/calls/MRXCallStatistics.h"

#include "base/NumericText.h"

#include <QLocale>

#include <numeric>

namespace {

QString text(const CallStatisticsDictionary &statistics, const char *key)
{
    return statistics.value(QLatin1String(key)).toString();
}

// A missing value stays empty rather than becoming a bare unit.
QString inMilliseconds(const CallStatisticsDictionary &statistics, const char *key)
{
    const QString value = text(statistics, key);
    return value.isEmpty() ? value : value + QStringLiteral(" ms");
}

} // namespace

MRXCallStatistics::MRXCallStatistics(const CallStatisticsDictionary &statistics)
{
    updateCallStatistics(statistics);
    updateSampledValues();
}

void MRXCallStatistics::updateCallStatistics(const CallStatisticsDictionary &statistics)
{
    totalPacketsTx = text(statistics, "TotalPacketsTx");
    sizeOfPacketsTx = text(statistics, "TotalBytesTx");
    packetsLostDuringTx = text(statistics, "PacketLostTx");
    packetsDiscardedDuringTx = text(statistics, "PacketDiscardedTx");
    jitterTx = inMilliseconds(statistics, "JitterTx");
    totalPacketsRx = text(statistics, "TotalPacketsRx");
    sizeOfPacketsRx = text(statistics, "TotalBytesRx");
    packetsLostDuringRx = text(statistics, "PacketLostRx");
    packetsDiscardedDuringRx = text(statistics, "PacketDiscardedRx");
    jitterRx = inMilliseconds(statistics, "JitterRx");
    callTime = timeFormatted(NumericText::intValue(text(statistics, "CallTime")));
    codecName = text(statistics, "CodecName");
    roundTripDelay = inMilliseconds(statistics, "RoundTripDelay");
    samplingJittervalues.append(NumericText::intValue(jitterRx));
}

QString MRXCallStatistics::timeFormatted(int seconds)
{
    const int minutes = (seconds / 60) % 60;
    const int rest = seconds % 60;
    if (seconds >= 3600)
        return QString::asprintf("%02d:%02d:%02d", seconds / 3600, minutes, rest);
    return QString::asprintf("%02d:%02d", minutes, rest);
}

bool MRXCallStatistics::hasReachedSamplingThreasholdAtCallTime(int seconds)
{
    if (seconds % 5 != 0)
        return false;
    updateSampledValues();
    lastTotalPacketsRx = totalPacketsRx;
    lastPacketsLostDuringRx = packetsLostDuringRx;
    samplingJittervalues.clear();
    return true;
}

void MRXCallStatistics::updateSampledValues()
{
    const double mean = samplingJittervalues.isEmpty()
        ? 0.0
        : std::accumulate(samplingJittervalues.begin(), samplingJittervalues.end(), 0.0) / samplingJittervalues.size();
    sampledAverageJitterRx = QString::number(mean, 'f', QLocale::FloatingPointShortest);

    const float lost = NumericText::floatValue(packetsLostDuringRx) - NumericText::floatValue(lastPacketsLostDuringRx);
    const float received = NumericText::floatValue(totalPacketsRx) - NumericText::floatValue(lastTotalPacketsRx);
    // A window in which nothing arrived counts as all lost.
    const float loss = received > 0 ? lost / (received + lost) * 100 : 100;
    sampledAveragePacketsLostDuringRx = loss >= 100 ? QStringLiteral("100") : QString::asprintf("%.2f", loss);
}

QString MRXCallStatistics::description() const
{
    return QStringLiteral("TotalPacketsTx : %1 \n TotalBytesTx : %2 \n PacketLostTx : %3 \n PacketDiscardedTx : %4 \n "
                          "JitterTx : %5 \n TotalPacketsRx : %6 \n TotalBytesRx : %7 \n PacketLostRx : %8 \n "
                          "PacketDiscardedRx : %9 \n JitterRx : %10 \n CallTime : %11 \n CodecName : %12 \n "
                          "RoundTripDelay : %13 \n JitterForChart: %14 \n PacketsLostForChart : %15")
        .arg(totalPacketsTx, sizeOfPacketsTx, packetsLostDuringTx, packetsDiscardedDuringTx, jitterTx, totalPacketsRx,
             sizeOfPacketsRx, packetsLostDuringRx, packetsDiscardedDuringRx, jitterRx, callTime, codecName,
             roundTripDelay, sampledAverageJitterRx, sampledAveragePacketsLostDuringRx);
}
