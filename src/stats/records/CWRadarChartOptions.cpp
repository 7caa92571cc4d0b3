#include "stats/records/CWRadarChartOptions.h"

#include "stats/records/ChartOptionGroups.h"

QList<ChartOption> CWRadarChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    return QList<ChartOption>{
               {QStringLiteral("scaleShowLine"), K::Boolean},     {QStringLiteral("angleShowLineOut"), K::Boolean},
               {QStringLiteral("scaleShowLabels"), K::Boolean},   {QStringLiteral("scaleBeginAtZero"), K::Boolean},
               {QStringLiteral("angleLineColor"), K::Colour},     {QStringLiteral("angleLineWidth"), K::Number},
               {QStringLiteral("pointLabelFontFamily"), K::Text}, {QStringLiteral("pointLabelFontStyle"), K::Text},
               {QStringLiteral("pointLabelFontSize"), K::Number}, {QStringLiteral("pointLabelFontColor"), K::Colour},
           }
    + ChartOptionGroups::pointAndLineOptions() + CWGlobalOptions::declaredOptions();
}
