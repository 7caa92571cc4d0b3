#include "stats/charts/CWDoughnutChart.h"

CWDoughnutChart::CWDoughnutChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                                 const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWPieChartOptions> options)
    : CWPieChart(bridge, name, width, height, segments, std::move(options), QStringLiteral("addDoughnutChart"))
{
}
