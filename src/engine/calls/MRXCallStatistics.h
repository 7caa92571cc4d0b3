#pragma once

#include "engine/sip/SIPServiceDelegates.h"

#include <QList>
#include <QString>

// One call's stream statistics as texts, plus the receive loss and jitter of the
// last sampling window. A window opens with the record and closes at every call
// time that is a multiple of 5 s.
class MRXCallStatistics {
public:
    explicit MRXCallStatistics(const CallStatisticsDictionary &statistics);

    void updateCallStatistics(const CallStatisticsDictionary &statistics);
    // "mm:ss", or "hh:mm:ss" from one hour on.
    static QString timeFormatted(int seconds);
    // Closes the window when the call time is a multiple of 5 s (0 included).
    bool hasReachedSamplingThreasholdAtCallTime(int seconds);
    void updateSampledValues();
    QString description() const;

    QString roundTripDelay; // "<ms> ms"
    QString codecName;
    QString callTime; // formatted
    QString totalPacketsTx;
    QString sizeOfPacketsTx;
    QString packetsLostDuringTx;
    QString packetsDiscardedDuringTx;
    QString jitterTx; // "<ms> ms"
    QString totalPacketsRx;
    QString sizeOfPacketsRx;
    QString packetsLostDuringRx;
    QString packetsDiscardedDuringRx;
    QString jitterRx; // "<ms> ms"
    QString sampledAverageJitterRx; // ms
    QString sampledAveragePacketsLostDuringRx; // percent, "%.2f" or "100"
    QList<int> samplingJittervalues; // whole ms, one per update since the window opened
    QString lastTotalPacketsRx; // null before the first window closed
    QString lastPacketsLostDuringRx; // null before the first window closed
};
