#pragma once

#include "stats/charts/CWChart.h"
#include "stats/records/CWLineChartData.h"
#include "stats/records/CWLineChartOptions.h"

// A line chart; also the base of bar and radar charts, which differ only in their records
// and the names of their page functions.
class CWLineChart : public CWChart {
public:
    // Null options become an empty options record.
    CWLineChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                std::shared_ptr<CWLineChartData> data, std::shared_ptr<CWLineChartOptions> options);

    const std::shared_ptr<CWLabelledData> &data() const { return data_; }

    void addChart() override;
    // Stores the value in the chart's own data first, so a later addChart sends it too;
    // a value the data refuses does not reach the page.
    void setValue(double value, qsizetype datasetIndex, qsizetype index);
    // One new point per series, with the label; values beyond the number of series are dropped.
    // The chart's own data keeps the values it was built with.
    void addData(const QList<double> &values, const QString &label);
    // The page drops its oldest point.
    void removeData();

protected:
    struct PageFunctions {
        QString add;
        QString setValue;
    };

    CWLineChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                std::shared_ptr<CWLabelledData> data, std::shared_ptr<CWGlobalOptions> options,
                PageFunctions functions);

private:
    std::shared_ptr<CWLabelledData> data_;
    std::shared_ptr<CWGlobalOptions> options_;
    PageFunctions functions_;
};
