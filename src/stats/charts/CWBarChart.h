#pragma once

#include "stats/charts/CWLineChart.h"
#include "stats/records/CWBarChartData.h"
#include "stats/records/CWBarChartOptions.h"

// A bar chart.
class CWBarChart : public CWLineChart {
public:
    // Null options become an empty options record.
    CWBarChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
               std::shared_ptr<CWBarChartData> data, std::shared_ptr<CWBarChartOptions> options);
};
