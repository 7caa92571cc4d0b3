#include "stats/charts/CWPolarAreaChart.h"

#include "base/Log.h"

CWPolarAreaChart::CWPolarAreaChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                                   const QList<CWSegmentDataPtr> &segments,
                                   std::shared_ptr<CWPolarAreaChartOptions> options)
    : CWPolarAreaChart(bridge, name, width, height, segments,
                       options ? std::move(options) : std::make_shared<CWPolarAreaChartOptions>(),
                       QStringLiteral("addPolarAreaChart"))
{
}

CWPolarAreaChart::CWPolarAreaChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                                   const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWGlobalOptions> options,
                                   QString addFunction)
    : CWChart(bridge, name, width, height)
    , segments_(segments)
    , options_(std::move(options))
    , addFunction_(std::move(addFunction))
{
}

void CWPolarAreaChart::addChart()
{
    QVariantList segments;
    for (const CWSegmentDataPtr &segment : segments_)
        segments.append(QVariant::fromValue(CWObjectPtr(segment)));
    callJavaScriptMethod(
        addFunction_,
        {name(), width(), height(), CWObject::toJSONString(CWObject::convertToJSON(segments)), options_->JSON()});
}

void CWPolarAreaChart::setValue(double value, qsizetype segmentIndex)
{
    if (segmentIndex < 0 || segmentIndex >= segments_.size()) {
        APP_LOG_WARN(QStringLiteral("No segment %1 among %2").arg(segmentIndex).arg(segments_.size()));
        return;
    }
    segments_[segmentIndex]->value = value;
    callJavaScriptMethod(QStringLiteral("setSegmentValue"), {name(), segmentIndex, value});
}

void CWPolarAreaChart::addData(const CWSegmentData &segment, std::optional<qsizetype> index)
{
    callJavaScriptMethod(QStringLiteral("addSegmentData"), {name(), segment.JSON(), indexValue(index)});
}

void CWPolarAreaChart::removeDataAt(std::optional<qsizetype> index)
{
    callJavaScriptMethod(QStringLiteral("removeSegmentData"), {name(), indexValue(index)});
}

QJsonValue CWPolarAreaChart::indexValue(std::optional<qsizetype> index)
{
    return index ? QJsonValue(static_cast<qint64>(*index)) : QJsonValue(QJsonValue::Null);
}
