#include "stats/charts/CWBarChart.h"

CWBarChart::CWBarChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                       std::shared_ptr<CWBarChartData> data, std::shared_ptr<CWBarChartOptions> options)
    : CWLineChart(bridge, name, width, height, data ? std::move(data) : std::make_shared<CWBarChartData>(),
                  options ? std::move(options) : std::make_shared<CWBarChartOptions>(),
                  {QStringLiteral("addBarChart"), QStringLiteral("setBarValue")})
{
}
