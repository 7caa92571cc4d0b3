#pragma once

#include "engine/calls/MRXCallStatistics.h"

#include <QString>

// Reports of the statistics poll. Bodies left alone ignore the report.
class CallStatisticsProtocol {
public:
    virtual ~CallStatisticsProtocol() = default;
    virtual void shouldUpdateCallStatistics(const MRXCallStatistics &) { }
    // The call time, formatted.
    virtual void shouldUpdateCallTime(const QString &) { }
};
