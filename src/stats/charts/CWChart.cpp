#include "stats/charts/CWChart.h"

#include "base/Log.h"
#include "stats/charts/ChartScriptBridge.h"

CWChart::CWChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height)
    : bridge_(bridge)
    , name_(name)
    , width_(width)
    , height_(height)
{
}

void CWChart::update()
{
    callJavaScriptMethod(QStringLiteral("updateChart"), {name_});
}

void CWChart::removeChart()
{
    callJavaScriptMethod(QStringLiteral("deleteChart"), {name_});
}

void CWChart::callJavaScriptMethod(const QString &function, const QJsonArray &arguments) const
{
    if (!bridge_) {
        APP_LOG_WARN(QStringLiteral("No chart page for %1").arg(function));
        return;
    }
    bridge_->call(function, arguments, [function](const QVariant &result) {
        MRX_LOG(LogFlagInfo, LogContextConsole,
                QStringLiteral("Calling %1 results: %2").arg(function, result.toString()));
    });
}
