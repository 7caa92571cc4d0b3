#pragma once

#include "stats/charts/CWChart.h"
#include "stats/records/CWPolarAreaChartOptions.h"
#include "stats/records/CWSegmentData.h"

#include <optional>

using CWSegmentDataPtr = std::shared_ptr<CWSegmentData>;

// A polar-area chart; also the base of pie and doughnut charts.
class CWPolarAreaChart : public CWChart {
public:
    // The segment list is copied; null options become an empty options record.
    CWPolarAreaChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                     const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWPolarAreaChartOptions> options);

    void addChart() override;
    // Sets that segment's value, so a later addChart sends it too; an unknown segment is
    // refused with a warning line and does not reach the page.
    void setValue(double value, qsizetype segmentIndex);
    // Inserts at the index on the page; no index appends. The chart's own segments stay as they are.
    void addData(const CWSegmentData &segment, std::optional<qsizetype> index);
    // Removes the segment at the index on the page; no index removes the last.
    void removeDataAt(std::optional<qsizetype> index);

protected:
    CWPolarAreaChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height,
                     const QList<CWSegmentDataPtr> &segments, std::shared_ptr<CWGlobalOptions> options,
                     QString addFunction);

private:
    static QJsonValue indexValue(std::optional<qsizetype> index);

    QList<CWSegmentDataPtr> segments_;
    std::shared_ptr<CWGlobalOptions> options_;
    QString addFunction_;
};
