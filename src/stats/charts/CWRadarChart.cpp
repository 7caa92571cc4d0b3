#include "stats/charts/CWRadarChart.h"

CWRadarChart::CWRadarChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                           std::shared_ptr<CWRadarChartData> data, std::shared_ptr<CWRadarChartOptions> options)
    : CWLineChart(bridge, name, width, height, data ? std::move(data) : std::make_shared<CWRadarChartData>(),
                  options ? std::move(options) : std::make_shared<CWRadarChartOptions>(),
                  {QStringLiteral("addRadarChart"), QStringLiteral("setPointValue")})
{
}
