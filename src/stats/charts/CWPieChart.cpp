#include "stats/charts/CWPieChart.h"

CWPieChart::CWPieChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                       const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWPieChartOptions> options)
    : CWPieChart(bridge, name, width, height, segments, std::move(options), QStringLiteral("addPieChart"))
{
}

CWPieChart::CWPieChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                       const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWPieChartOptions> options,
                       QString addFunction)
    : CWPolarAreaChart(bridge, name, width, height, segments,
                       options ? std::move(options) : std::make_shared<CWPieChartOptions>(), std::move(addFunction))
{
}
