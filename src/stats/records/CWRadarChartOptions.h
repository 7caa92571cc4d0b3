#pragma once

#include "stats/records/CWGlobalOptions.h"

// The options of a radar chart.
class CWRadarChartOptions : public CWGlobalOptions {
public:
    QList<ChartOption> declaredOptions() const override;
};
