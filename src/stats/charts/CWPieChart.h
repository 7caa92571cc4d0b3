#pragma once

#include "stats/charts/CWPolarAreaChart.h"
#include "stats/records/CWPieChartOptions.h"

// A pie chart; also the base of the doughnut chart.
class CWPieChart : public CWPolarAreaChart {
public:
    // The segment list is copied; null options become an empty options record.
    CWPieChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
               const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWPieChartOptions> options);

protected:
    CWPieChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
               const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWPieChartOptions> options,
               QString addFunction);
};
