#pragma once

#include "stats/records/CWLineChartData.h"

// The labels and point series of a radar chart.
class CWRadarChartData : public CWLineChartData {
public:
    CWRadarChartData() = default;
    // Null, with "Invalid data in dataset" logged, unless every series is a point series.
    static std::shared_ptr<CWRadarChartData> withPointDataSets(const QStringList &labels,
                                                               const QList<CWDataSetPtr> &datasets);

private:
    CWRadarChartData(const QStringList &labels, const QList<CWDataSetPtr> &datasets)
        : CWLineChartData(labels, datasets)
    {
    }
};
