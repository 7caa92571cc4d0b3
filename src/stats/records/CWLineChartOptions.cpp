#include "stats/records/CWLineChartOptions.h"

#include "stats/records/ChartOptionGroups.h"

QList<ChartOption> CWLineChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    return QList<ChartOption>{
               {QStringLiteral("scaleShowGridLines"), K::Boolean},
               {QStringLiteral("scaleGridLineColor"), K::Colour},
               {QStringLiteral("scaleGridLineWidth"), K::Number},
               {QStringLiteral("scaleShowHorizontalLines"), K::Boolean},
               {QStringLiteral("scaleShowVerticalLines"), K::Boolean},
               {QStringLiteral("bezierCurve"), K::Boolean},
               {QStringLiteral("bezierCurveTension"), K::Number},
           }
    + ChartOptionGroups::pointAndLineOptions() + CWGlobalOptions::declaredOptions();
}
