#pragma once

#include "stats/records/CWGlobalOptions.h"

// The options of a line chart.
class CWLineChartOptions : public CWGlobalOptions {
public:
    QList<ChartOption> declaredOptions() const override;
};
