#include "stats/records/CWPolarAreaChartOptions.h"

#include "stats/records/ChartOptionGroups.h"

QList<ChartOption> CWPolarAreaChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    return QList<ChartOption>{
               {QStringLiteral("scaleShowLabelBackdrop"), K::Boolean},
               {QStringLiteral("scaleBackdropColor"), K::Colour},
               {QStringLiteral("scaleBeginAtZero"), K::Boolean},
               {QStringLiteral("scaleBackdropPaddingY"), K::Number},
               {QStringLiteral("scaleBackdropPaddingX"), K::Number},
               {QStringLiteral("scaleShowLine"), K::Boolean},
           }
    + ChartOptionGroups::segmentStrokeOptions() + ChartOptionGroups::segmentAnimationOptions()
        + CWGlobalOptions::declaredOptions();
}
