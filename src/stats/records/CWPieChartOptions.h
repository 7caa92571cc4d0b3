#pragma once

#include "stats/records/CWGlobalOptions.h"

// The options of a pie or doughnut chart.
class CWPieChartOptions : public CWGlobalOptions {
public:
    QList<ChartOption> declaredOptions() const override;
};
