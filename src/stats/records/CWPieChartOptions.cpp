#include "stats/records/CWPieChartOptions.h"

#include "stats/records/ChartOptionGroups.h"

QList<ChartOption> CWPieChartOptions::declaredOptions() const
{
    return ChartOptionGroups::segmentStrokeOptions()
        + QList<ChartOption>{{QStringLiteral("percentageInnerCutout"), ChartOptionKind::Number}}
    + ChartOptionGroups::segmentAnimationOptions() + CWGlobalOptions::declaredOptions();
}
