#include "stats/MRXStatisticsViewManager.h"

#include "stats/records/CWPointDataSet.h"

namespace {

std::shared_ptr<CWPointDataSet> lineOfColour(int number, const QColor &colour)
{
    auto set = std::make_shared<CWPointDataSet>(QList<double>());
    set->label = QStringLiteral("Label %1").arg(number);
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

    const QList<CWDataSetPtr> lines = {lineOfColour(1, QColor(239, 111, 43)), lineOfColour(2, QColor(142, 36, 132))};
    auto options = std::make_shared<CWLineChartOptions>();
    options->setColor(QStringLiteral("scaleGridLineColor"), Qt::white);
    lineChart_ = std::make_unique<CWLineChart>(bridge_, kLineChartName, webViewWidth - 30, 200,
                                               CWLineChartData::withPointDataSets({}, lines), options);
    lineChart_->addChart();
}

void MRXStatisticsViewManager::addChart(int loss, int jitter)
{
    if (!lossSamples_ || !jitterSamples_ || !lineChart_)
        return;
    lossSamples_->append(loss);
    jitterSamples_->append(jitter);
    if (lossSamples_->size() > kMaxPoints)
        lineChart_->removeData();
    lineChart_->addData({static_cast<double>(loss), static_cast<double>(jitter)}, QString());
}
