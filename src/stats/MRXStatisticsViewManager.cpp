#include "stats/MRXStatisticsViewManager.h"

#include "base/StringTable.h"
#include "stats/records/CWPointDataSet.h"

namespace {

// The least scale shown: a line of zeros lies on 0 to 5, not on 0 to 1.
constexpr int kLeastScaleSteps = 5;

// Named with its unit, as the legend shows it.
std::shared_ptr<CWPointDataSet> lineOfColour(const QString &nameKey, const QColor &colour)
{
    auto set = std::make_shared<CWPointDataSet>(QList<double>());
    set->label = StringTable::text(nameKey);
    set->strokeColor = colour;
    set->pointColor = colour;
    QColor transparent = colour;
    transparent.setAlphaF(0.0f);
    set->fillColor = transparent;
    return set;
}

} // namespace

void MRXStatisticsViewManager::addLine(int webViewWidth)
{
    lossSamples_.emplace();
    jitterSamples_.emplace();

    const QList<CWDataSetPtr> lines = {lineOfColour(QStringLiteral("stats_rx_loss"), QColor(239, 111, 43)),
                                       lineOfColour(QStringLiteral("stats_rx_jitter"), QColor(142, 36, 132))};
    auto options = std::make_shared<CWLineChartOptions>();
    options->setColor(QStringLiteral("scaleGridLineColor"), Qt::white);
    options->setText(QStringLiteral("legendTemplate"), QStringLiteral("<%=label%>"));
    options->setBoolean(QStringLiteral("scaleBeginAtZero"), true);
    options->setNumber(QStringLiteral("scaleStartValue"), 0);
    options->setNumber(QStringLiteral("scaleSteps"), kLeastScaleSteps);
    options->setNumber(QStringLiteral("scaleStepWidth"), 1);
    // Each sample shows as it comes, also while the chart is out of sight; straight from point to
    // point, as a curve would dip below no loss at all.
    options->setBoolean(QStringLiteral("animation"), false);
    options->setBoolean(QStringLiteral("bezierCurve"), false);
    lineChart_ = std::make_unique<CWLineChart>(bridge_, kLineChartName, webViewWidth - 30, 200,
                                               CWLineChartData::withPointDataSets({}, lines), options);
    lineChart_->addChart();
}

void MRXStatisticsViewManager::addChart(int loss, int jitter, const QString &callTime)
{
    if (!lossSamples_ || !jitterSamples_ || !lineChart_)
        return;
    lossSamples_->append(loss);
    jitterSamples_->append(jitter);
    if (lossSamples_->size() > kMaxPoints)
        lineChart_->removeData();
    lineChart_->addData({static_cast<double>(loss), static_cast<double>(jitter)}, callTime);
}
