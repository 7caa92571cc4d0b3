#pragma once

#include "stats/records/CWGlobalOptions.h"

// The options of a polar-area chart.
class CWPolarAreaChartOptions : public CWGlobalOptions {
public:
    QList<ChartOption> declaredOptions() const override;
};
