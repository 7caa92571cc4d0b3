#pragma once

#include "stats/records/CWLabelledData.h"

// The labels and point series of a line chart.
class CWLineChartData : public CWLabelledData {
public:
    CWLineChartData() = default;
    // Null, with "Invalid data in dataset" logged, unless every series is a point series.
    static std::shared_ptr<CWLineChartData> withPointDataSets(const QStringList &labels,
                                                              const QList<CWDataSetPtr> &datasets);

protected:
    CWLineChartData(const QStringList &labels, const QList<CWDataSetPtr> &datasets)
        : CWLabelledData(labels, datasets)
    {
    }
};
