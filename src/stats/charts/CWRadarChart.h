#pragma once

#include "stats/charts/CWLineChart.h"
#include "stats/records/CWRadarChartData.h"
#include "stats/records/CWRadarChartOptions.h"

// A radar chart.
class CWRadarChart : public CWLineChart {
public:
    // Null options become an empty options record.
    CWRadarChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                 std::shared_ptr<CWRadarChartData> data, std::shared_ptr<CWRadarChartOptions> options);
};
