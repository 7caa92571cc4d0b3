#pragma once

#include "stats/records/CWGlobalOptions.h"

// The options of a bar chart.
class CWBarChartOptions : public CWGlobalOptions {
public:
    QList<ChartOption> declaredOptions() const override;
};
