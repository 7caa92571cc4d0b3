#pragma once

#include "engine/calls/CallStatisticsProtocol.h"

#include <QList>
#include <QStringList>

// Every report of the statistics poll, in order.
class StatisticsRecorder : public CallStatisticsProtocol {
public:
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override { records.append(statistics); }
    void shouldUpdateCallTime(const QString &callTime) override { callTimes.append(callTime); }

    QList<MRXCallStatistics> records;
    QStringList callTimes;
};
