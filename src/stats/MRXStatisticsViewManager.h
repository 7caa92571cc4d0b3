#pragma once

#include "stats/charts/CWLineChart.h"

#include <QList>

#include <memory>
#include <optional>

class ChartScriptBridge;

// The receive loss and jitter chart of one statistics window and the samples plotted on it.
class MRXStatisticsViewManager {
public:
    static constexpr int kMaxPoints = 25;
    static inline const QString kLineChartName = QStringLiteral("LineChart1");

    // The bridge is not owned.
    explicit MRXStatisticsViewManager(ChartScriptBridge *bridge)
        : bridge_(bridge)
    {
    }

    // Adds the two-line chart, webViewWidth - 30 by 200, and starts the samples afresh. The chart
    // names each line with its unit in a legend, starts its scale at zero and shows at least 0 to 5,
    // and runs along the call time.
    void addLine(int webViewWidth);
    // Plots one sample at the call time given ("01:05"); before addLine there is nothing to plot on
    // and the sample is dropped.
    void addChart(int loss, int jitter, const QString &callTime);

    const CWLineChart *lineChart() const { return lineChart_.get(); }
    // Every sample since addLine; the chart shows the last kMaxPoints.
    QList<int> lossSamples() const { return lossSamples_.value_or(QList<int>()); }
    QList<int> jitterSamples() const { return jitterSamples_.value_or(QList<int>()); }

private:
    ChartScriptBridge *bridge_;
    std::unique_ptr<CWLineChart> lineChart_;
    std::optional<QList<int>> lossSamples_;
    std::optional<QList<int>> jitterSamples_;
};
