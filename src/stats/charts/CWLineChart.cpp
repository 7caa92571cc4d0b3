#include "stats/charts/CWLineChart.h"

#include <QJsonArray>

CWLineChart::CWLineChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                         std::shared_ptr<CWLineChartData> data, std::shared_ptr<CWLineChartOptions> options)
    : CWLineChart(bridge, name, width, height, data ? std::move(data) : std::make_shared<CWLineChartData>(),
                  options ? std::move(options) : std::make_shared<CWLineChartOptions>(),
                  {QStringLiteral("addLineChart"), QStringLiteral("setPointValue")})
{
}

CWLineChart::CWLineChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                         std::shared_ptr<CWLabelledData> data, std::shared_ptr<CWGlobalOptions> options,
                         PageFunctions functions)
    : CWChart(bridge, name, width, height)
    , data_(std::move(data))
    , options_(std::move(options))
    , functions_(std::move(functions))
{
}

void CWLineChart::addChart()
{
    callJavaScriptMethod(functions_.add, {name(), width(), height(), data_->JSON(), options_->JSON()});
}

void CWLineChart::setValue(double value, qsizetype datasetIndex, qsizetype index)
{
    if (!data_->setValue(value, datasetIndex, index))
        return;
    callJavaScriptMethod(functions_.setValue, {name(), datasetIndex, index, value});
}

void CWLineChart::addData(const QList<double> &values, const QString &label)
{
    QJsonArray sent;
    for (qsizetype i = 0; i < values.size() && i < data_->datasets().size(); ++i)
        sent.append(values[i]);
    callJavaScriptMethod(QStringLiteral("addPointData"), {name(), CWObject::toJSONString(sent), label});
}

void CWLineChart::removeData()
{
    callJavaScriptMethod(QStringLiteral("removePointData"), {name()});
}
