#pragma once

#include "stats/charts/CWPieChart.h"

// A doughnut chart.
class CWDoughnutChart : public CWPieChart {
public:
    // The segment list is copied; null options become an empty options record.
    CWDoughnutChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                    const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWPieChartOptions> options);
};
