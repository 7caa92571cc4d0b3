#pragma once

#include "stats/records/CWLabelledData.h"

// The labels and bar series of a bar chart.
class CWBarChartData : public CWLabelledData {
public:
    CWBarChartData() = default;
    // Null, with "Invalid data in dataset" logged, unless every series is a bar series.
    static std::shared_ptr<CWBarChartData> withBarDataSets(const QStringList &labels,
                                                           const QList<CWDataSetPtr> &datasets);

private:
    CWBarChartData(const QStringList &labels, const QList<CWDataSetPtr> &datasets)
        : CWLabelledData(labels, datasets)
    {
    }
};
